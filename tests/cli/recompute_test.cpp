// pipecalc-cli recompute on the sheet tests' sample sheet: every path from and to
// .pipecalc, CSV, JSON and Excel, run in-process.

#include "cli/cli.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"
#include "sheet/sheet_file.h"
#include "tests/sheet/sample_sheet.h"
#include "tests/sheet/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sheet_test::TempDir;

// Exit status of one in-process run, with all it wrote to standard output and standard error.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Puts "recompute" before the given words and runs the CLI on them; the views point into args,
// which stays alive until runCli returns.
CliRun recompute(std::vector<std::string> args)
{
    args.insert(args.begin(), "recompute");
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(views, out, err);
    return {status, out.str(), err.str()};
}

// Binary mode, so files are compared byte for byte with no line-end translation.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes as given, replacing any file already there.
void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The sample sheet saved as the window saves it, and as its CSV export.
class Recompute : public testing::Test {
protected:
    // Each test starts with both files freshly written into its own temporary folder; the save
    // functions give a false value on success, hence ASSERT_FALSE.
    void SetUp() override
    {
        ASSERT_FALSE(sheet::saveSheetFile(m_sample, m_sheetFile));
        ASSERT_FALSE(sheet::saveCsvFile(m_sample, m_csvFile));
    }

    // m_dir is declared first because members are built in declaration order, and the two paths
    // below are built from it.
    TempDir m_dir;
    sheet::Sheet m_sample = sheet_test::sampleSheet();
    fs::path m_sheetFile = m_dir / "plan.pipecalc";
    fs::path m_csvFile = m_dir / "plan.csv";
};

TEST_F(Recompute, SameFormatRoundTripsGiveTheSameBytes)
{
    const struct {
        const char* name;
        fs::path from;
        std::string to;
    } rows[] = {
        {"sheet-to-sheet", m_sheetFile, "again.pipecalc"},
        {"csv-to-csv", m_csvFile, "again.csv"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path to = m_dir / row.to;
        // An unchanged sample recomputed into its own format must come out byte for byte as it
        // went in.
        const CliRun run = recompute({row.from.string(), "--to", to.string()});
        EXPECT_EQ(run.status, cli::kExitDone);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(to), readFile(row.from));
        // Without --to, standard output gets the same bytes.
        EXPECT_EQ(recompute({row.from.string()}).out, readFile(row.from));
    }
}

TEST_F(Recompute, ConvertsASheetToEveryFormatAsTheSheetWritesIt)
{
    // The upper-case ".CSV" still selects CSV, and the file must equal what writeCsv gives for the
    // same sheet.
    const fs::path csv = m_dir / "out.CSV";
    ASSERT_EQ(recompute({m_sheetFile.string(), "--to", csv.string()}).status, cli::kExitDone);
    EXPECT_EQ(readFile(csv), sheet::writeCsv(m_sample));

    // A CSV keeps the inputs but no stored results: read back into a sheet file,
    // it has the same rows, now recorded as recalculated.
    const fs::path back = m_dir / "back.pipecalc";
    ASSERT_EQ(recompute({csv.string(), "--to", back.string()}).status, cli::kExitDone);
    const sheet::ReadResult read = sheet::readSheetFile(back);
    ASSERT_TRUE(read) << read.error().messageEn();
    ASSERT_EQ(read.sheet().size(), m_sample.size());
    // Every row keeps its label, inputs and shown outcome, and none is marked changed.
    for (std::size_t i = 0; i < m_sample.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.sheet().row(i).label, m_sample.row(i).label);
        EXPECT_EQ(read.sheet().row(i).inputs, m_sample.row(i).inputs);
        EXPECT_EQ(read.sheet().row(i).outcome.shown, m_sample.row(i).outcome.shown);
        EXPECT_FALSE(read.sheet().row(i).changed());
    }
}

TEST_F(Recompute, WritesJsonForPrograms)
{
    const fs::path json = m_dir / "out.json";
    ASSERT_EQ(recompute({m_sheetFile.string(), "--to", json.string()}).status, cli::kExitDone);
    // The document is read with a JSON parser, so the test checks values, not spacing or member
    // order.
    const auto document = nlohmann::json::parse(readFile(json));
    EXPECT_EQ(document["profile"], "indoor");
    ASSERT_EQ(document["rows"].size(), m_sample.size());
    for (std::size_t i = 0; i < m_sample.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = document["rows"][i];
        const sheet::RowOutcome& outcome = m_sample.row(i).outcome;
        EXPECT_EQ(row["label"], m_sample.row(i).label);
        EXPECT_EQ(row["material"], "steel-form");
        EXPECT_EQ(row["nominalSize"], outcome.nominalSize);
        EXPECT_EQ(row["status"], outcome.statusEn);
        EXPECT_EQ(row["changed"], false);
        // A row with no result writes null for line and runLoss instead of leaving the members
        // out.
        if (outcome.result) {
            EXPECT_EQ(row["line"], outcome.result->line);
            // Unrounded and exact: the shortest text reads back as the same double.
            EXPECT_EQ(row["runLoss"].get<double>(), outcome.result->runLoss);
        } else {
            EXPECT_TRUE(row["line"].is_null());
            EXPECT_TRUE(row["runLoss"].is_null());
        }
    }
    // Totals are compared as exact doubles, as runLoss is above.
    EXPECT_EQ(document["totals"]["pressureLoss"].get<double>(), m_sample.totals().pressureLossKpa);
    EXPECT_EQ(document["totals"]["failedRows"], m_sample.totals().failedRows);
}

TEST_F(Recompute, WritesAnExcelWorkbookWhereTheBuildHasTheWriter)
{
    const fs::path xlsx = m_dir / "out.xlsx";
    // The same command either writes a workbook or, in a build without the Excel writer, fails and
    // leaves no file behind.
    const CliRun run = recompute({m_sheetFile.string(), "--to", xlsx.string()});
#ifdef PIPECALC_CLI_XLSX
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(readFile(xlsx).substr(0, 2), "PK"); // a zip archive, as every .xlsx is
#else
    EXPECT_EQ(run.status, cli::kExitFailed);
    EXPECT_FALSE(fs::exists(xlsx));
#endif
}

TEST_F(Recompute, ARefusedFileWritesNothing)
{
    const fs::path broken = m_dir / "broken.pipecalc";
    // The file has the sheet's format and version members, but its first row cannot be read, so
    // the refusal comes from the rows.
    writeFile(broken, "{\"format\": \"pipecalc-sheet\", \"version\": 1, \"rows\": [1]}");
    const fs::path existing = m_dir / "existing.csv";
    writeFile(existing, "kept");
    const fs::path fresh = m_dir / "fresh.csv";

    // An existing target and a new one are both tried: the refused input must leave the first
    // untouched and never create the second.
    for (const fs::path& to : {existing, fresh}) {
        SCOPED_TRACE(to.filename().string());
        const CliRun run = recompute({broken.string(), "--to", to.string()});
        EXPECT_EQ(run.status, cli::kExitFailed);
        EXPECT_EQ(run.out, "");
        // The sheet's own refusal, naming the file, on one line.
        EXPECT_EQ(run.err, "pipecalc-cli: " + sheet::readSheetFile(broken).error().messageEn() + "\n");
        // The message starts with the file path and names row 1, counting from one.
        EXPECT_EQ(run.err.rfind("pipecalc-cli: " + broken.string() + ": row 1 ", 0), 0u) << run.err;
    }
    EXPECT_EQ(readFile(existing), "kept");
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(Recompute, AFailedSaveSaysWhichFileAndLeavesNoneBehind)
{
    // The target's folder does not exist, so the save itself fails after the input was read.
    const fs::path nowhere = m_dir / "no-such-folder" / "out.csv";
    const CliRun run = recompute({m_sheetFile.string(), "--to", nowhere.string()});
    EXPECT_EQ(run.status, cli::kExitFailed);
    EXPECT_EQ(run.err.rfind("pipecalc-cli: " + nowhere.string() + ": cannot save: ", 0), 0u) << run.err;
    // Exactly one line on standard error, and the missing folder is not created to make room for
    // the file.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(Recompute, CheckListsExactlyTheRowsWhoseStoredResultsDiffer)
{
    // The unedited file matches its stored results, so --check passes.
    EXPECT_EQ(recompute({m_sheetFile.string(), "--check"}).status, cli::kExitDone);

    // Edit the stored result of the first row: the file now claims P=9.99.
    std::string text = readFile(m_sheetFile);
    const std::string line = m_sample.row(0).outcome.shown.line;
    // Keeps the shown line up to "P=" and puts another pressure there; replace finds the line only
    // because the file holds it verbatim.
    const std::string edited = line.substr(0, line.find("P=")) + "P=9.99KPa";
    text.replace(text.find(line), line.size(), edited);
    writeFile(m_sheetFile, text);

    const CliRun run = recompute({m_sheetFile.string(), "--check"});
    EXPECT_EQ(run.status, cli::kExitFailed);
    // Each differing row goes to standard output with its number counted from one, its label
    // quoted with escaped inner quotes, and the stored and recomputed lines; the count goes to
    // standard error.
    EXPECT_EQ(run.out, "row 1 \"1号 \\\"主干\\\", 供水\": stored " + edited + ", now " + line + "\n");
    EXPECT_EQ(run.err,
        "pipecalc-cli: " + m_sheetFile.string() + ": 1 of " + std::to_string(m_sample.size()) +
            " rows differ from their stored results\n");
}

// --autosize gives each row the library's size before writing; the JSON carries the
// circuit as `circuit --json` prints it.
TEST_F(Recompute, AutosizesAndWritesTheCircuit)
{
    const fs::path riserFile = m_dir / "riser.pipecalc";
    sheet::Sheet riser = sheet_test::riserSheet();
    ASSERT_FALSE(sheet::saveSheetFile(riser, riserFile));
    // The pairs are (row index, diameter) for the rows the library would resize; at least one is
    // needed, or --autosize would have nothing to change.
    const auto sizes = sheet::autosizedDiameters(riser);
    ASSERT_FALSE(sizes.empty());

    const fs::path sized = m_dir / "sized.pipecalc";
    ASSERT_EQ(recompute({riserFile.string(), "--autosize", "--to", sized.string()}).status, cli::kExitDone);
    const sheet::ReadResult read = sheet::readSheetFile(sized);
    ASSERT_TRUE(read) << read.error().messageEn();
    // Applying the same pairs to the sheet in memory gives the diameter each row should have after
    // --autosize, whether resized or not.
    for (const auto& [index, diameter] : sizes) {
        sheet::RowInputs inputs = riser.row(index).inputs;
        inputs.diameter = diameter;
        riser.setInputs(index, inputs);
    }
    for (std::size_t i = 0; i < riser.size(); ++i)
        EXPECT_EQ(read.sheet().row(i).inputs.diameter, riser.row(i).inputs.diameter) << i;
    EXPECT_TRUE(sheet::autosizedDiameters(read.sheet()).empty()); // sized once is sized

    const fs::path json = m_dir / "sized.json";
    ASSERT_EQ(recompute({sized.string(), "--to", json.string()}).status, cli::kExitDone);
    const auto document = nlohmann::json::parse(readFile(json));
    const std::string sizedName = sized.string();
    // circuit --json on the sized file must print the very object that recompute writes under
    // "circuit".
    const std::vector<std::string_view> args = {"circuit", sizedName, "--json"};
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli(args, out, err), cli::kExitDone) << err.str();
    EXPECT_EQ(document["circuit"], nlohmann::json::parse(out.str()));
    EXPECT_EQ(document["circuit"]["criticalLoss"].get<double>(), riser.circuit().criticalLossKpa);
    EXPECT_EQ(document["circuit"]["pumpHead"].get<double>(), riser.circuit().pumpHeadKpa);
}

// The circuit for programs: every loop and branch with the library's figures, labels as
// typed, null where there is no valve or the branching is at the source.
TEST(CircuitCommand, PrintsTheCircuitAsJson)
{
    TempDir dir;
    sheet::Sheet s = sheet_test::riserSheet();
    // A second main from the source, which makes the source a branching point.
    sheet::Row second;
    // The blanks in the label and the upstream stay as typed; a blank upstream starts the row at
    // the source.
    second.label = " S2 ";
    second.upstream = " ";
    second.inputs.flow = "300";
    second.inputs.diameter = "0.02125";
    second.inputs.length = "40";
    second.terminalDrop = "10";
    s.appendRow(second);
    // A radiator hung from a section that is not there: left out on its own.
    second.label = "X";
    second.upstream = "nowhere";
    s.appendRow(second);
    const fs::path file = dir / "two-mains.pipecalc";
    ASSERT_FALSE(sheet::saveSheetFile(s, file));

    const std::string fileName = file.string();
    const std::vector<std::string_view> args = {"circuit", fileName, "--json"};
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli(args, out, err), cli::kExitDone);
    EXPECT_EQ(err.str(), "");
    const auto document = nlohmann::json::parse(out.str());
    const sheet::Circuit& c = s.circuit();
    ASSERT_EQ(document["loops"].size(), c.loops.size());
    // Each loop's path is checked label by label against the rows loopRows gives, then its loss,
    // its critical flag and whether it has a kv value.
    for (std::size_t k = 0; k < c.loops.size(); ++k) {
        const auto& loop = document["loops"][k];
        const std::vector<std::size_t> rows = sheet::loopRows(c, c.loops[k]);
        ASSERT_EQ(loop["path"].size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(loop["path"][i], s.row(rows[i]).label);
        EXPECT_EQ(loop["loss"].get<double>(), c.loops[k].lossKpa);
        EXPECT_EQ(loop["critical"], c.loops[k].critical);
        EXPECT_EQ(loop["kv"].is_null(), !c.loops[k].kv);
    }
    ASSERT_EQ(document["branchings"].size(), c.branchings.size());
    ASSERT_EQ(c.branchings.size(), 3u); // the source, R1 and R2
    // The source comes first among the branchings, with a null "at", and S2 is its second branch.
    EXPECT_TRUE(document["branchings"][0]["at"].is_null());
    EXPECT_EQ(document["branchings"][0]["branches"][1]["first"], " S2 ");
    for (std::size_t b = 0; b < c.branchings.size(); ++b) {
        for (std::size_t k = 0; k < c.branchings[b].branches.size(); ++k) {
            const auto& branch = document["branchings"][b]["branches"][k];
            const sheet::Branch& expected = c.branchings[b].branches[k];
            EXPECT_EQ(branch["loss"].get<double>(), expected.lossKpa);
            EXPECT_EQ(branch["imbalance"].get<double>(), expected.imbalance);
            EXPECT_EQ(branch["balanced"], expected.balanced);
            EXPECT_EQ(branch["kv"].is_null(), !expected.kv);
        }
    }
    EXPECT_EQ(document["leftOut"], c.leftOut);
    EXPECT_EQ(c.leftOut, 1u);
    EXPECT_EQ(document["pumpHead"].get<double>(), c.pumpHeadKpa);
    // The imbalance limit is written as the number 0.15.
    EXPECT_EQ(document["maxImbalance"], 0.15);

    // In text, each left-out row says why.
    const std::vector<std::string_view> text = {"circuit", fileName};
    std::ostringstream lines;
    ASSERT_EQ(cli::runCli(text, lines, err), cli::kExitDone);
    // The rows are numbered from one, so the appended X is row 9 of the 9 rows.
    EXPECT_NE(lines.str().find("Left out of the circuit (1 of 9 rows):\n"
                               "  row 9 \"X\": upstream section nowhere does not exist\n"),
        std::string::npos)
        << lines.str();
    EXPECT_NE(lines.str().find("  source  S1 "), std::string::npos) << lines.str();
}

} // namespace
