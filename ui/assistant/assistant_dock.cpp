#include "ui/assistant/assistant_dock.h"

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/failure_reason.h"
#include "calc/number_text.h"
#include "calc/run_checks.h"
#include "design/pipe_series.h"
#include "design/sizing.h"
#include "ui/assistant/sizing_model.h"
#include "ui/form/form1.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The form's text of the input a failure names ("" for none).
QString inputText(const Form1::Fields& f, calc::InputField field)
{
    switch (field) {
    case calc::InputField::SupplyTemperature:
        return f.supplyTemperature;
    case calc::InputField::ReturnTemperature:
        return f.returnTemperature;
    case calc::InputField::Load:
        return f.load;
    case calc::InputField::Flow:
        return f.flow;
    case calc::InputField::Diameter:
        return f.diameter;
    case calc::InputField::Density:
        return f.density;
    case calc::InputField::Roughness:
        return f.roughness;
    case calc::InputField::Length:
        return f.length;
    case calc::InputField::Coefficient:
        return f.coefficient;
    case calc::InputField::None:
        break;
    }
    return {};
}

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// 3.5385e-7 -> "3.5385×10⁻⁷"
QString scientific(double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return QString::number(value);
    int exponent = int(std::floor(std::log10(std::abs(value))));
    double mantissa = value / std::pow(10.0, exponent);
    if (std::abs(std::round(mantissa * std::pow(10.0, digits)) / std::pow(10.0, digits)) >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString power;
    for (const QChar c : QString::number(std::abs(exponent)))
        power += superscripts[c.digitValue()];
    if (exponent < 0)
        power.prepend(QChar(0x207B));
    return fixed(mantissa, digits) + QStringLiteral("×10") + power;
}

QString signedPercent(double value, int decimals)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + fixed(value, decimals) + QStringLiteral(" %");
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Glyphs such as ℃, ³ or ⁻⁷ come from other fonts than the digits, with other
// line heights: the label is given the height of its tallest figure once, so
// that a new figure never moves the rest of the assistant.
//
// With its width fixed too, a new text does not even ask the layout to look again
// (a widget of fixed size never invalidates its layout), so a keystroke costs
// only the repaint of the figures that changed.
void keepSize(QLabel* label, int width)
{
    label->setText(QStringLiteral("0.01 ℃ kg/m³ 3.5×10⁻⁷ m²/s Re ≥ 2320 —（紊流）"));
    label->setFixedSize(width, label->sizeHint().height());
    label->clear();
}

// Room for the longest figure a label shows, measured in its own font (and so
// whole at any scale): the laminar note and the real-water loss are the longest.
int figureWidth(const QWidget* label)
{
    const QFontMetrics metrics = label->fontMetrics();
    int width = 0;
    for (const QString& longest : {QStringLiteral("0.0123456789012345（层流：λ = 64/Re，不搜索）"),
             QStringLiteral("0.0123456789012345（搜索 1234 次）"),
             QStringLiteral("12345.6789 Pa/m（与程序值相差 +123.45 %）"),
             QStringLiteral("—（不在 4～130 ℃ 水的密度范围内）"),
             QStringLiteral("—（平均水温不在 1～130 ℃ 范围内）")})
        width = std::max(width, metrics.horizontalAdvance(longest));
    return width + 12;
}

QLabel* figure(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // A new figure never changes the layout: the label's width does not follow its
    // text, so a keystroke repaints the figures that changed and nothing else.
    keepSize(label, figureWidth(label));
    return label;
}

// The caption is the figure's buddy: a screen reader reads the caption, then the figure.
void addRow(QFormLayout* layout, const QString& caption, QLabel* value)
{
    auto* label = new QLabel(caption);
    label->setBuddy(value);
    layout->addRow(label, value);
}

} // namespace

AssistantDock::AssistantDock(Form1* form, QWidget* parent)
    : QDockWidget(QStringLiteral("设计助手"), parent)
    , m_form(form)
    , m_profiles(design::builtinProfiles())
{
    setObjectName(QStringLiteral("AssistantDock"));
    m_custom = m_profiles.front();
    m_custom.id = kCustomProfileId;
    m_custom.nameZh = "自定义";
    m_custom.sources = {{"custom", "用户自定义", "—"}};
    buildContents();
    watchForm();
}

AssistantDock::~AssistantDock()
{
    // The form may outlive or precede this dock in teardown; nothing of it may call in.
    if (m_form)
        disconnect(m_form, nullptr, this, nullptr);
}

void AssistantDock::buildContents()
{
    // Two columns: the figures on the left, the sizing table on the right, so that
    // the table is in view beside the form even on a screen 768 pixels high.
    auto* contents = new QWidget;
    auto* columns = new QHBoxLayout(contents);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout);

    auto* profileRow = new QHBoxLayout;
    auto* profileLabel = new QLabel(QStringLiteral("限值标准："));
    m_profileBox = new QComboBox;
    m_profileBox->setObjectName(QStringLiteral("profileBox"));
    for (const design::LimitsProfile& p : m_profiles)
        m_profileBox->addItem(QString::fromStdString(p.nameZh), QString::fromStdString(p.id));
    m_profileBox->addItem(QString::fromStdString(m_custom.nameZh), QString::fromLatin1(kCustomProfileId));
    m_profileBox->setAccessibleName(QStringLiteral("限值标准"));
    profileLabel->setBuddy(m_profileBox);
    profileRow->addWidget(profileLabel);
    profileRow->addWidget(m_profileBox, 1);
    auto* materialLabel = new QLabel(QStringLiteral("管材："));
    m_materialBox = new QComboBox;
    m_materialBox->setObjectName(QStringLiteral("materialBox"));
    for (const design::PipeSeries& series : design::builtinSeries())
        m_materialBox->addItem(QString::fromStdString(series.nameZh), QString::fromStdString(series.id));
    m_materialBox->setAccessibleName(QStringLiteral("管材"));
    materialLabel->setBuddy(m_materialBox);
    profileRow->addWidget(materialLabel);
    profileRow->addWidget(m_materialBox, 1);
    layout->addLayout(profileRow);

    m_customBox = new QGroupBox(QStringLiteral("自定义限值"));
    m_customBox->setObjectName(QStringLiteral("customBox"));
    auto* customLayout = new QFormLayout(m_customBox);
    auto spin = [this](double max, double step, const char* suffix) {
        auto* box = new QDoubleSpinBox(m_customBox);
        box->setRange(0.01, max);
        box->setDecimals(2);
        box->setSingleStep(step);
        box->setSuffix(QString::fromUtf8(suffix));
        return box;
    };
    m_customSmallVelocity = spin(10, 0.05, " m/s");
    m_customLargeVelocity = spin(10, 0.05, " m/s");
    m_customMaxLoss = spin(10000, 10, " Pa/m");
    m_customEconomicLow = spin(10000, 10, " Pa/m");
    m_customEconomicLow->setMinimum(0);
    m_customEconomicLow->setSpecialValueText(QStringLiteral("不检查"));
    customLayout->addRow(QStringLiteral("DN50 及以下最大流速："), m_customSmallVelocity);
    customLayout->addRow(QStringLiteral("DN50 以上最大流速："), m_customLargeVelocity);
    customLayout->addRow(QStringLiteral("最大比摩阻："), m_customMaxLoss);
    customLayout->addRow(QStringLiteral("经济比摩阻下限："), m_customEconomicLow);
    m_customBox->setVisible(false);
    layout->addWidget(m_customBox);

    m_failure = new QLabel;
    m_failure->setObjectName(QStringLiteral("failureLabel"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_failure->setVisible(false);
    layout->addWidget(m_failure);

    m_hint = new QLabel(QStringLiteral("请在计算窗口中填写供回水温度和热负荷（或直接填写流量），"
                                       "此处即显示本管段的详细结果，并按所选限值标准推荐管径。"));
    m_hint->setObjectName(QStringLiteral("hintLabel"));
    m_hint->setWordWrap(true);
    // Wrapped within the column of figures, never wider than it.
    m_hint->setMaximumWidth(figureWidth(m_hint) * 2);
    m_hint->setVisible(false);
    layout->addWidget(m_hint);

    m_pipeBox = new QGroupBox(QStringLiteral("本管段"));
    m_pipeBox->setObjectName(QStringLiteral("pipeBox"));
    auto* pipe = new QFormLayout(m_pipeBox);
    m_reynolds = figure(m_pipeBox);
    m_reynolds->setObjectName(QStringLiteral("reynoldsLabel"));
    m_lambda = figure(m_pipeBox);
    m_lambdaExact = figure(m_pipeBox);
    m_deviation = figure(m_pipeBox);
    m_velocity = figure(m_pipeBox);
    m_specificLoss = figure(m_pipeBox);
    m_runLoss = figure(m_pipeBox);
    addRow(pipe, QStringLiteral("雷诺数 Re："), m_reynolds);
    addRow(pipe, QStringLiteral("摩擦系数 λ（程序逐步搜索）："), m_lambda);
    addRow(pipe, QStringLiteral("摩擦系数 λ（精确解）："), m_lambdaExact);
    addRow(pipe, QStringLiteral("搜索值相对精确解的偏差："), m_deviation);
    addRow(pipe, QStringLiteral("流速 V："), m_velocity);
    addRow(pipe, QStringLiteral("比摩阻 R："), m_specificLoss);
    addRow(pipe, QStringLiteral("管段压降 P："), m_runLoss);
    layout->addWidget(m_pipeBox);

    m_sizingBox = new QGroupBox(QStringLiteral("管径选择"));
    auto* sizing = new QVBoxLayout(m_sizingBox);
    // The caption is one unwrapped line: a wrapped label lays out its text again
    // for its height on every change.
    m_sizingCaption = new QLabel;
    m_sizingCaption->setTextFormat(Qt::PlainText);
    keepSize(m_sizingCaption, figureWidth(m_sizingCaption));
    sizing->addWidget(m_sizingCaption);
    auto* hint = new QLabel(QStringLiteral("双击某一行或选中后按回车键，即在计算窗口中选用该管径。"));
    // Wrapped rather than widening the column beside the form's figures.
    hint->setWordWrap(true);
    sizing->addWidget(hint);
    m_model = new SizingModel(this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("sizingTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new SizingCellDelegate(m_table));
    m_table->setAccessibleName(QStringLiteral("管径选择表"));
    m_table->setAccessibleDescription(QStringLiteral("每行一个管径；双击或按回车键即在计算窗口中选用该管径"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->setVisible(false);
    // Fixed sizes, set once: measuring every cell again on every keystroke would
    // cost more than the calculation itself.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The longest label of the pipe series, "dn110×15.1", is wider than 输入值; the losses
    // keep room for all their digits.
    const QString widest[SizingModel::ColumnCount] = {QStringLiteral("dn110×15.1"), QStringLiteral("000.00"),
        QStringLiteral("000.00"), QStringLiteral("0000000.00"), QStringLiteral("0000000.00"),
        QStringLiteral("比摩阻偏小（推荐）")};
    for (int column = 0; column < SizingModel::ColumnCount; ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        const int width = std::max(m_table->fontMetrics().horizontalAdvance(widest[column]),
            m_table->horizontalHeader()->fontMetrics().horizontalAdvance(header));
        m_table->setColumnWidth(column, width + 16);
    }
    m_table->setWordWrap(false);
    m_table->setMinimumHeight(m_table->verticalHeader()->defaultSectionSize() * 6);
    sizing->addWidget(m_table, 1);
    m_roughnessNote = new QLabel;
    m_roughnessNote->setObjectName(QStringLiteral("roughnessNote"));
    m_roughnessNote->setTextFormat(Qt::PlainText);
    m_roughnessNote->setWordWrap(true);
    // Wrapped within the column, as tall as the longest note needs where the column is
    // narrowest (its caption's width): its height is fixed once, so a new note never
    // moves the table, and every word of it is in view.
    const int narrowest = figureWidth(m_roughnessNote);
    m_roughnessNote->setMinimumWidth(narrowest);
    m_roughnessNote->setFixedHeight(
        m_roughnessNote->fontMetrics()
            .boundingRect(QRect(0, 0, narrowest - 2, 100000), Qt::TextWordWrap,
                QStringLiteral(
                    "粗糙度不是管材的 0.00015 m，按管材：比摩阻 27563908.99 Pa/m，压降 9999999.99 kPa"))
            .height() +
        2);
    sizing->addWidget(m_roughnessNote);
    m_useRoughness = new QPushButton(QStringLiteral("填入管材粗糙度"));
    m_useRoughness->setObjectName(QStringLiteral("useRoughnessButton"));
    auto* roughnessRow = new QHBoxLayout;
    roughnessRow->addStretch();
    roughnessRow->addWidget(m_useRoughness);
    sizing->addLayout(roughnessRow);
    columns->addWidget(m_sizingBox, 1);

    m_waterBox = new QGroupBox(QStringLiteral("按实际水温"));
    m_waterBox->setObjectName(QStringLiteral("waterBox"));
    auto* water = new QFormLayout(m_waterBox);
    m_meanTemperature = figure(m_waterBox);
    m_waterDensity = figure(m_waterBox);
    m_waterViscosity = figure(m_waterBox);
    m_densityTemperature = figure(m_waterBox);
    m_realLoss = figure(m_waterBox);
    addRow(water, QStringLiteral("平均水温："), m_meanTemperature);
    addRow(water, QStringLiteral("水的密度："), m_waterDensity);
    addRow(water, QStringLiteral("运动黏度："), m_waterViscosity);
    addRow(water, QStringLiteral("所填密度对应水温："), m_densityTemperature);
    addRow(water, QStringLiteral("按实际水温的比摩阻："), m_realLoss);
    m_useDensity = new QPushButton(QStringLiteral("将此密度填入密度栏"));
    m_useDensity->setObjectName(QStringLiteral("useDensityButton"));
    water->addRow(m_useDensity);
    layout->addWidget(m_waterBox);
    layout->addStretch();

    // What a window too small for everything scrolls; the table keeps its own rows.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(contents);
    scroll->setMinimumSize(320, 240);
    setWidget(scroll);

    connect(m_profileBox, &QComboBox::currentIndexChanged, this, [this] {
        showCustomEditor();
        refresh();
        emit profileChanged();
    });
    for (QDoubleSpinBox* box :
        {m_customSmallVelocity, m_customLargeVelocity, m_customMaxLoss, m_customEconomicLow})
        connect(box, &QDoubleSpinBox::valueChanged, this, &AssistantDock::customEdited);
    connect(m_materialBox, &QComboBox::currentIndexChanged, this, [this] {
        refresh();
        emit materialChanged();
    });
    connect(m_table, &QAbstractItemView::activated, this, &AssistantDock::chooseRow);
    connect(m_useRoughness, &QPushButton::clicked, this, &AssistantDock::writeRoughness);
    connect(m_useDensity, &QPushButton::clicked, this, &AssistantDock::writeDensity);
}

void AssistantDock::watchForm()
{
    if (m_form)
        connect(m_form, &Form1::fieldsChanged, this, &AssistantDock::scheduleRefresh);
}

// One keystroke changes several fields in turn (load, flow, result line): the
// assistant recomputes once, after the form has finished.
void AssistantDock::scheduleRefresh()
{
    if (m_refreshPending || isHidden())
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending)
            refresh();
    });
}

void AssistantDock::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    refresh();
}

QString AssistantDock::failureText(const calc::CalcFailure& failure, const Form1::Fields& f) const
{
    return QString::fromStdString(calc::failureMessageZh(failure, utf8(inputText(f, failure.field()))));
}

QString AssistantDock::profileId() const { return m_profileBox->currentData().toString(); }

void AssistantDock::setProfileId(const QString& id)
{
    const int index = m_profileBox->findData(id);
    m_profileBox->setCurrentIndex(index < 0 ? 0 : index);
}

void AssistantDock::setCustomProfile(const design::LimitsProfile& profile)
{
    m_custom.maxVelocity = profile.maxVelocity;
    m_custom.maxSpecificLoss = profile.maxSpecificLoss;
    m_custom.economicLow = profile.economicLow;
    m_custom.economicHigh = profile.economicHigh;
    if (profileId() == QLatin1String(kCustomProfileId)) {
        showCustomEditor();
        refresh();
    }
}

QString AssistantDock::materialId() const { return m_materialBox->currentData().toString(); }

void AssistantDock::setMaterialId(const QString& id)
{
    const int index = m_materialBox->findData(id);
    m_materialBox->setCurrentIndex(index < 0 ? 0 : index);
}

const design::PipeSeries& AssistantDock::currentSeries() const
{
    const std::size_t index = std::size_t(std::max(0, m_materialBox->currentIndex()));
    return design::builtinSeries().at(index);
}

const design::LimitsProfile& AssistantDock::currentProfile() const
{
    const std::string id = utf8(profileId());
    if (const design::LimitsProfile* p = design::findProfile(m_profiles, id))
        return *p;
    return m_custom;
}

void AssistantDock::showCustomEditor()
{
    const bool custom = profileId() == QLatin1String(kCustomProfileId);
    m_customBox->setVisible(custom);
    if (!custom)
        return;
    const QSignalBlocker b1(m_customSmallVelocity), b2(m_customLargeVelocity), b3(m_customMaxLoss),
        b4(m_customEconomicLow);
    m_customSmallVelocity->setValue(m_custom.maxVelocity.front());
    m_customLargeVelocity->setValue(m_custom.maxVelocity.back());
    m_customMaxLoss->setValue(m_custom.maxSpecificLoss);
    m_customEconomicLow->setValue(m_custom.economicLow.value_or(0));
}

void AssistantDock::customEdited()
{
    constexpr std::size_t kUpToDn50 = 6; // DN15 ... DN50
    for (std::size_t i = 0; i < m_custom.maxVelocity.size(); ++i)
        m_custom.maxVelocity[i] =
            i < kUpToDn50 ? m_customSmallVelocity->value() : m_customLargeVelocity->value();
    m_custom.maxSpecificLoss = m_customMaxLoss->value();
    if (m_customEconomicLow->value() > 0)
        m_custom.economicLow = m_customEconomicLow->value();
    else
        m_custom.economicLow.reset();
    m_custom.economicHigh.reset();
    refresh();
    emit profileChanged();
}

void AssistantDock::refresh()
{
    m_refreshPending = false;
    const Form1::Fields f = m_form ? m_form->fields() : Form1::Fields();
    // Before the first calculation nothing has failed: say what to type, and keep
    // the table empty rather than nineteen rows that cannot be calculated.
    if (!m_calculated && calc::IsBlankText(utf8(f.flow))) {
        showHint();
        return;
    }
    const std::string g = utf8(f.flow), d = utf8(f.diameter), rho = utf8(f.density), k = utf8(f.roughness),
                      len = utf8(f.length), zeta = utf8(f.coefficient), runs = utf8(f.runCount);
    const std::string t1 = utf8(f.supplyTemperature), t2 = utf8(f.returnTemperature);
    const std::string load = utf8(f.load);
    const calc::PipeFields fields{g, d, rho, k, len, zeta, runs};

    // A flow the form derived is judged with the load and temperatures it came from;
    // when they no longer give a flow, the one on show is an old one and that failure
    // is said below instead.
    const calc::FlowFields derivation{t1, t2, load};
    const bool derived = !(m_form && m_form->flowTyped());
    std::optional<calc::CalcFailure> staleFlow;
    if (derived) {
        try {
            calc::designFlow(derivation);
        } catch (const calc::CalcFailure& failure) {
            staleFlow = failure;
        }
    }
    const calc::FlowFields* derivedFrom = derived && !staleFlow ? &derivation : nullptr;

    const design::PipeSeries& series = currentSeries();
    design::SizingTable table = design::seriesSizingTable(fields, currentProfile(), series, derivedFrom);
    QStringList messages;
    for (const design::SizingRow& row : table.rows)
        messages << (row.failure ? failureText(*row.failure, f) : QString());
    m_model->setTable(std::move(table), messages);
    scrollToRecommended();
    const QString flow = QString::fromStdString(std::string(calc::TrimBlanks(g)));
    m_sizingCaption->setText(
        (calc::IsBlankText(g) ? QStringLiteral("流量未填写") : QStringLiteral("流量 %1 kg/h").arg(flow)) +
        QStringLiteral("，按“%1”检查").arg(QString::fromStdString(currentProfile().nameZh)));
    showRoughnessNote(fields);

    try {
        // The form shows what inputs no pipe run has give; the assistant says why not.
        calc::checkRunInputs(fields, derivedFrom);
        m_details = design::pipeDetails(fields, std::pair<std::string_view, std::string_view>{t1, t2});
        showDetails(*m_details);
    } catch (const calc::CalcFailure& failure) {
        m_details.reset();
        showFailure(failureText(failure, f));
        return;
    }
    // A load that gives no flow leaves the flow field with an old figure: unless
    // the designer typed that flow, the figures above then belong to a stale flow.
    if (staleFlow)
        showFailure(failureText(*staleFlow, f));
}

void AssistantDock::showHint()
{
    m_model->setTable({}, {});
    m_lastRecommended = -1;
    m_sizingCaption->setText(QStringLiteral("流量未填写"));
    m_failure->setVisible(false);
    m_hint->setVisible(true);
    m_pipeBox->setEnabled(false);
    m_waterBox->setEnabled(false);
}

// The recommended size scrolled into view whenever it changes, the focus left
// where the user has it.
void AssistantDock::scrollToRecommended()
{
    const int recommended = m_model->table().recommended;
    if (recommended == m_lastRecommended)
        return;
    m_lastRecommended = recommended;
    if (recommended >= 0)
        m_table->scrollTo(m_model->index(recommended, 0), QAbstractItemView::EnsureVisible);
}

void AssistantDock::showFailure(const QString& message)
{
    m_hint->setVisible(false);
    m_failure->setText(QStringLiteral("无法计算：") + message + QStringLiteral("下列数值为上次计算的结果。"));
    m_failure->setVisible(true);
    // Greyed, not cleared: the figures of the last calculation stay readable. The
    // sizing table stays live: its rows are calculated one by one, and another
    // size is often the way out of the failure.
    m_pipeBox->setEnabled(false);
    m_waterBox->setEnabled(false);
}

void AssistantDock::showDetails(const design::PipeDetails& d)
{
    m_calculated = true;
    m_hint->setVisible(false);
    m_failure->setVisible(false);
    m_pipeBox->setEnabled(true);
    m_waterBox->setEnabled(true);

    const calc::PipeResult& r = d.result;
    m_reynolds->setText(fixed(r.reynolds, 2) +
        (d.laminar ? QStringLiteral("（层流，Re < 2320）") : QStringLiteral("（紊流，Re ≥ 2320）")));
    if (d.laminar) {
        m_lambda->setText(QString::number(r.lambda, 'g', 15) + QStringLiteral("（层流：λ = 64/Re，不搜索）"));
        m_lambdaExact->setText(QString::number(d.lambdaExact, 'g', 15));
        m_deviation->setText(QStringLiteral("0 %（层流时两者相同）"));
    } else {
        m_lambda->setText(
            QString::number(r.lambda, 'g', 15) + QStringLiteral("（搜索 %1 次）").arg(r.searchPasses));
        m_lambdaExact->setText(QString::number(d.lambdaExact, 'g', 15));
        m_deviation->setText(signedPercent(d.deviationPercent, 3));
    }
    // Four decimals more than the result line's hundredths.
    m_velocity->setText(fixed(r.velocity, 6) + QStringLiteral(" m/s"));
    m_specificLoss->setText(fixed(r.specificLoss, 6) + QStringLiteral(" Pa/m"));
    m_runLoss->setText(fixed(r.runLoss, 6) + QStringLiteral(" kPa"));

    m_meanTemperature->setText(d.meanTemperature ? fixed(*d.meanTemperature, 2) + QStringLiteral(" ℃")
                                                 : QStringLiteral("—（供回水温度不是数值）"));
    if (d.realWater) {
        const design::RealWater& w = *d.realWater;
        m_waterDensity->setText(fixed(w.density, 3) + QStringLiteral(" kg/m³"));
        m_waterViscosity->setText(scientific(w.kinematicViscosity, 4) + QStringLiteral(" m²/s"));
        m_realLoss->setText(fixed(w.specificLoss, 4) + QStringLiteral(" Pa/m（与程序值相差 ") +
            signedPercent(w.differencePercent, 2) + QStringLiteral("）"));
        m_useDensity->setEnabled(true);
    } else {
        const QString none =
            d.meanTemperature ? QStringLiteral("—（平均水温不在 1～130 ℃ 范围内）") : QStringLiteral("—");
        m_waterDensity->setText(none);
        m_waterViscosity->setText(none);
        m_realLoss->setText(none);
        m_useDensity->setEnabled(false);
    }
    m_densityTemperature->setText(d.densityTemperature
            ? fixed(*d.densityTemperature, 2) + QStringLiteral(" ℃")
            : QStringLiteral("—（不在 4～130 ℃ 水的密度范围内）"));
}

// Chooses the row's diameter in the form exactly as the list does: the entry
// becomes current (its text the edit text) and the box reports the choice once. A
// size of another series, not in the list, is typed into the box's edit instead,
// as a user would type it.
void AssistantDock::chooseRow(const QModelIndex& index)
{
    if (!index.isValid() || !m_form)
        return;
    const design::SizingRow& row = m_model->table().rows.at(std::size_t(index.row()));
    if (row.typed)
        return; // already the form's diameter
    const QString diameter = QString::fromStdString(row.diameter);
    // A series' size is mostly no entry of the form's list: it is typed in.
    if (!m_form->chooseDiameter(diameter))
        m_form->typeDiameter(diameter);
}

// One line when the form's roughness is not the material's, with what the run would
// lose with the material's; nothing when they agree in value.
void AssistantDock::showRoughnessNote(const calc::PipeFields& fields)
{
    const design::PipeSeries& series = currentSeries();
    // A text that is not a number is certainly not the material's.
    const bool same = calc::TryParseFieldNumber(fields.roughness) == series.roughness;
    m_useRoughness->setEnabled(!same);
    if (same) {
        m_roughnessNote->clear();
        m_roughnessNote->setToolTip({});
        return;
    }
    calc::PipeFields own = fields;
    own.roughness = series.roughnessText;
    QString text = QStringLiteral("粗糙度不是管材的 %1 m").arg(QString::fromStdString(series.roughnessText));
    try {
        const calc::PipeResult r = calc::pipeHydraulics(own);
        text += QStringLiteral("，按管材：比摩阻 %1 Pa/m，压降 %2 kPa")
                    .arg(fixed(r.specificLoss, 2), fixed(r.runLoss, 2));
    } catch (const calc::CalcFailure&) {
        // The run does not calculate with either roughness; the line says only the difference.
    }
    m_roughnessNote->setText(text);
    // The whole line for a narrow dock, and where the material's roughness comes from.
    m_roughnessNote->setToolTip(
        text + QStringLiteral("。\n管材粗糙度出处：") + QString::fromStdString(series.roughnessSource));
}

// Writes the material's roughness as if typed, as the density button does.
void AssistantDock::writeRoughness()
{
    if (m_form)
        m_form->typeRoughness(QString::fromStdString(currentSeries().roughnessText));
}

// Writes the density as if typed: one change, which the field's undo can take back.
void AssistantDock::writeDensity()
{
    if (!m_details || !m_details->realWater || !m_form)
        return;
    m_form->typeDensity(fixed(m_details->realWater->density, 3));
}
