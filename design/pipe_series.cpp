/*
 * Reads the pipe-series JSON into PipeSeries values. Each series holds its roughness, an optional
 * pressure series and minimum wall, and its sizes, with each inner diameter written as the form's
 * diameter text. seriesFrom checks one series through refuse, positive and text, and parseSeries
 * runs it over the "series" list and refuses a repeated id. builtinSeries parses the embedded text
 * once and keeps the result; findSeries and builtinSeriesOrDefault look series up by id, and
 * seriesSizeIndex matches a diameter text to a size by numeric value.
 */
#include "design/pipe_series.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace design {

// Generated from pipe_series.json at build time.
extern const char* const kPipeSeriesJson;

namespace {

using nlohmann::json;

[[noreturn]] void refuse(const std::string& series, const std::string& what)
{
    // An empty series id prints as "?", since a series that fails before its id is read has no id
    // to name.
    throw std::runtime_error("pipe series " + (series.empty() ? std::string("?") : series) + ": " + what);
}

double positive(const json& object, const char* key, const std::string& series, const std::string& what)
{
    // A holder that is not an object, such as a missing "roughness", yields null here and is
    // refused like a missing key.
    const json& value = object.is_object() ? object.value(key, json()) : json();
    if (!value.is_number() || !(value.get<double>() > 0) || !std::isfinite(value.get<double>()))
        refuse(series, what + " is not a positive number");
    return value.get<double>();
}

std::string text(const json& object, const char* key, const std::string& series)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        refuse(series, std::string("no text for ") + key);
    return object[key].get<std::string>();
}

PipeSeries seriesFrom(const json& s)
{
    PipeSeries series;
    if (!s.is_object())
        refuse("", "not an object");
    series.id = text(s, "id", "");
    series.nameZh = text(s, "name", series.id);
    series.standard = text(s, "standard", series.id);

    const json& roughness = s.value("roughness", json());
    series.roughness = positive(roughness, "value", series.id, "roughness");
    series.roughnessText = calc::FormatFieldNumber(series.roughness);
    // The source and the clause are joined with a full-width comma into one line.
    series.roughnessSource =
        text(roughness, "source", series.id) + "，" + text(roughness, "clause", series.id);
    // These keys are optional, but when present their values must be positive numbers.
    if (s.contains("pressureSeries"))
        series.pressureSeries = positive(s, "pressureSeries", series.id, "pressure series");
    if (s.contains("minimumWall"))
        series.minimumWallMm = positive(s, "minimumWall", series.id, "minimum wall");

    const json& sizes = s.value("sizes", json());
    if (!sizes.is_array() || sizes.empty())
        refuse(series.id, "no sizes");
    // Sizes keep the file's order, which recommendSize relies on when it takes the first size that
    // fits.
    for (const json& z : sizes) {
        SeriesSize size;
        size.label = text(z, "label", series.id);
        const std::string what = "size " + size.label + "'s ";
        size.outerMm = positive(z, "outer", series.id, what + "outer diameter");
        size.wallMm = positive(z, "wall", series.id, what + "wall");
        // The inner diameter is taken as written, not computed from the outer diameter and wall,
        // so a table value explained in tableNote stands.
        size.innerMm = positive(z, "inner", series.id, what + "inner diameter");
        // Millimetres become the metre text the diameter field takes, so 14.4 mm becomes the text
        // of 0.0144.
        size.diameter = calc::FormatFieldNumber(size.innerMm / 1000);
        if (z.contains("tableNote"))
            size.tableNote = text(z, "tableNote", series.id);
        series.sizes.push_back(std::move(size));
    }
    return series;
}

} // namespace

std::vector<PipeSeries> parseSeries(std::string_view text)
{
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string("pipe series: ") + e.what());
    }
    if (!document.is_object() || !document.contains("series") || !document["series"].is_array())
        throw std::runtime_error("pipe series: no \"series\" list");
    std::vector<PipeSeries> all;
    for (const json& s : document["series"]) {
        all.push_back(seriesFrom(s));
        // findSeries returns the first series with the id; if that is not the one just added, an
        // earlier series already uses the id.
        if (findSeries(all, all.back().id) != &all.back())
            refuse(all.back().id, "id used twice");
    }
    return all;
}

const std::vector<PipeSeries>& builtinSeries()
{
    // The embedded file never changes while the program runs: read it once.
    static const std::vector<PipeSeries> series = parseSeries(kPipeSeriesJson);
    return series;
}

const PipeSeries* findSeries(const std::vector<PipeSeries>& series, std::string_view id)
{
    for (const PipeSeries& s : series)
        if (s.id == id)
            return &s;
    return nullptr;
}

const PipeSeries* builtinSeriesOrDefault(std::string_view id)
{
    // An empty id means the default series; an id absent from the built-in list gives nullptr.
    return findSeries(builtinSeries(), id.empty() ? kDefaultSeriesId : id);
}

int seriesSizeIndex(const PipeSeries& series, std::string_view diameter)
{
    const std::optional<double> value = calc::TryParseFieldNumber(diameter);
    if (!value)
        return -1;
    for (std::size_t i = 0; i < series.sizes.size(); ++i)
        if (calc::ParseFieldNumber(series.sizes[i].diameter) == *value)
            return static_cast<int>(i);
    return -1;
}

} // namespace design
