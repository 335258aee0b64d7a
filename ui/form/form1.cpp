#include "ui/form/form1.h"

#include "calc/calc_failure.h"
#include "calc/design_flow.h"
#include "calc/number_text.h"
#include "calc/pipe_hydraulics.h"
#include "calc/run_checks.h"
#include "ui/form/appearance.h"
#include "ui/form/stale_marks.h"
#include "ui/form/vector_state.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <array>

using namespace appearance;

namespace {

QFont formFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void paint(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
    QPalette::ColorRole textRole, const QColor& text)
{
    QPalette palette = widget->palette();
    palette.setColor(backgroundRole, background);
    if (text.isValid())
        palette.setColor(textRole, text);
    widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
    const QFont& font, const QColor& background, const QColor& text)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    paint(label, QPalette::Window, background, QPalette::WindowText, text);
    // Labels take the size of their caption in their own font.
    label->move(pixels(left), pixels(top));
    label->adjustSize();
    return label;
}

// Field texts travel to the core as UTF-8; the calculations compare the run
// count code unit by code unit, which UTF-8 keeps.
QByteArray fieldText(const QLineEdit* field) { return field->text().toUtf8(); }
QByteArray fieldText(const QComboBox* box) { return box->currentText().toUtf8(); }

// A field the program writes shows the start of its new text, as a freshly
// written text box does, not the end a typing cursor would leave in view.
void showFromStart(QLineEdit* field) { field->setCursorPosition(0); }

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

const std::array kDiameters = {"0.01575", "0.02125", "0.027", "0.03575", "0.041", "0.053", "0.068", "0.0805",
    "0.106", "0.131", "0.156", "0.207", "0.261", "0.311", "0.363", "0.412", "0.464", "0.515", "0.616"};

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    createControls();
    Form_Load();
    m_marks = std::make_unique<StaleMarks>(
        MarkedFields{Textt1, Textt2, Textload1, Textf, ComD, Textr, textk, Textlen, Textr1, Comll, txtr});
    // Initial texts are in place before anything is wired: setting them starts nothing.
    wireEvents();
}

Form1::~Form1()
{
    // Children still emit while they are torn down (a focused field loses its
    // focus); nothing of this half-destroyed window may run then.
    unwireEvents();
}

void Form1::createControls()
{
    setWindowTitle(kCaption);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/16x16/io.github.pipecalc.PipeCalc.png"));
    icon.addFile(QStringLiteral(":/icons/32x32/io.github.pipecalc.PipeCalc.png"));
    setWindowIcon(icon);
    setFixedSize(pixels(kClientWidthTwips), pixels(kClientHeightTwips));
    setFont(formFont(kSongFamily, kWindowFontPoints));
    setAutoFillBackground(true);
    paint(this, QPalette::Window, kWindowBackground, QPalette::WindowText, QColor());

    const QFont fieldFont = formFont(kArialFamily, 10.5);
    const QFont captionFont = formFont(kKaiFamily, 9);

    auto caption = [&](const char* name, const QString& text, int left, int top) {
        return makeLabel(this, name, text, left, top, captionFont, kLabelBackground, kLabelText);
    };
    auto field = [&](const char* name, const QString& text, int left, int top, int width, int height,
                     const QColor& background = kFieldBackground) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setFont(fieldFont);
        edit->setGeometry(twipsRect(left, top, width, height));
        paint(edit, QPalette::Base, background, QPalette::Text, kFieldText);
        return edit;
    };
    auto combo = [&](const char* name, const QString& text, int left, int top, int width, int height,
                     const QColor& textColour) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        // Typing completes nothing and Return adds nothing to the list.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        // Return or leaving the box after typing an entry's text would count as a
        // choice of that entry; only the mouse and the arrow keys choose.
        QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
        box->setFont(fieldFont);
        box->setGeometry(twipsRect(left, top, width, height));
        paint(box, QPalette::Base, kFieldBackground, QPalette::Text, textColour);
        box->setEditText(text);
        return box;
    };

    Label5 = makeLabel(this, "Label5", QStringLiteral(" 热水采暖水力计算程序"), 1200, 315,
        formFont(kHeiFamily, 24), kTitleBackground, kTitleText);
    Label12 = caption("Label12", QStringLiteral("局部阻力系数"), 5664, 1152);
    Label11 = caption("Label11", QStringLiteral("管道粗糙度（米）"), 3936, 1164);
    Label10 = caption("Label10", QStringLiteral("介质密度（Kg/m3)"), 2184, 1176);
    Label8 = caption("Label8", QStringLiteral("回水温度"), 1260, 1176);
    Label7 = caption("Label7", QStringLiteral("供水温度"), 324, 1176);
    Textt2 = field("Textt2", QStringLiteral("70"), 1260, 1416, 720, 396);
    Textt1 = field("Textt1", QStringLiteral("95"), 360, 1428, 708, 396);
    textk = field("textk", QStringLiteral("0.0002"), 4152, 1428, 948, 396);
    Textr1 = field("Textr1", QStringLiteral("1.5"), 5772, 1428, 948, 396);
    Textr = field("Textr", QStringLiteral("983.25"), 2424, 1440, 948, 396);
    Label2 = caption("Label2", QStringLiteral("管长(M)"), 4464, 2268);
    Label3 = caption("Label3", QStringLiteral("管径(m)"), 5868, 2268);
    Label1 = caption("Label1", QStringLiteral("负荷(KW)"), 840, 2280);
    Label9 = caption("Label9", QStringLiteral("管道流量（Kg/H）"), 2415, 2280);
    Textload1 = field("Textload1", QString(), 480, 2508, 1350, 396);
    Textf = field("Textf", QStringLiteral(" "), 2550, 2520, 1104, 396);
    Textlen = field("Textlen", QStringLiteral("0"), 4476, 2520, 732, 396);
    ComD = combo("ComD", QStringLiteral(".01575"), 5664, 2580, 1212, 348, kFieldText);
    Label4 = makeLabel(this, "Label4", QStringLiteral("计算结果"), 3324, 3144, formFont(kHeiFamily, 16.5),
        kLabelBackground, kLabelText);
    Label13 = makeLabel(this, "Label13", QStringLiteral("管道单双程"), 300, 3312, formFont(kKaiFamily, 10.5),
        kLabelBackground, kLabelText);
    // The result field keeps the window's own font.
    txtr = field("txtr", QString(), 2484, 3600, 3855, 612, kResultBackground);
    txtr->setFont(font());
    Comll = combo("Comll", QStringLiteral("双"), 408, 3648, 996, 348, QColor());

    Command2 = new QPushButton(QStringLiteral("退出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(formFont(kHeiFamily, 16.5));
    Command2->setGeometry(twipsRect(3276, 4440, 1212, 372));
    // Neither Enter in a field nor Escape presses it.
    Command2->setAutoDefault(false);
    Command2->setDefault(false);

    // A screen reader announces each field by the caption above it.
    const std::pair<QWidget*, QLabel*> captioned[] = {{Textt1, Label7}, {Textt2, Label8}, {Textr, Label10},
        {textk, Label11}, {Textr1, Label12}, {Textload1, Label1}, {Textf, Label9}, {Textlen, Label2},
        {ComD, Label3}, {Comll, Label13}, {txtr, Label4}};
    for (const auto& [widget, label] : captioned) {
        widget->setAccessibleName(label->text());
        label->setBuddy(widget);
    }

    QWidget* const focusOrder[] = {
        Textload1, Textlen, txtr, ComD, Command2, Textt1, Textt2, Textr, Textf, textk, Textr1, Comll};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
    Textload1->setFocus();
}

void Form1::Form_Load()
{
    // Appending to an editable combo box replaces its edit text with the first
    // entry; keep the initial texts and leave no entry chosen, so that the first
    // Down key chooses the first entry.
    auto fill = [](QComboBox* box, const auto& entries) {
        const QString text = box->currentText();
        const QSignalBlocker blocker(box);
        for (const auto& entry : entries)
            box->addItem(QString::fromUtf8(entry));
        box->setCurrentIndex(-1);
        box->setEditText(text);
    };
    fill(ComD, kDiameters);
    fill(Comll, std::array{"单", "双"});
}

void Form1::wireEvents()
{
    connect(Textload1, &QLineEdit::textChanged, this, &Form1::Textload1_Change);
    connect(Textt1, &QLineEdit::textChanged, this, &Form1::Textt1_Change);
    connect(Textt2, &QLineEdit::textChanged, this, &Form1::Textt2_Change);
    connect(Textf, &QLineEdit::textChanged, this, &Form1::Textf_Change);
    connect(Textr, &QLineEdit::textChanged, this, &Form1::textr_Change);
    connect(textk, &QLineEdit::textChanged, this, &Form1::textk_Change);
    connect(Textlen, &QLineEdit::textChanged, this, &Form1::Textlen_Change);
    connect(Textr1, &QLineEdit::textChanged, this, &Form1::Textr1_Change);
    // Typing into the diameter box is its change; a chosen entry is a click. Only
    // textEdited tells typing from a choice, which writes the edit text too.
    connect(ComD->lineEdit(), &QLineEdit::textEdited, this, &Form1::ComD_Change);
    connect(ComD, &QComboBox::activated, this, &Form1::ComD_Click);
    connect(Comll, &QComboBox::activated, this, &Form1::Comll_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);

    // Only the designer edits a field (the flow calculation writes with setText):
    // an edit of the flow field makes its flow an input.
    connect(Textf, &QLineEdit::textEdited, this, [this] { m_flowTyped = true; });
    for (QLineEdit* field : {Textt1, Textt2, Textload1, Textf, Textr, textk, Textlen, Textr1, txtr})
        connect(field, &QLineEdit::textChanged, this, &Form1::fieldsChanged);
    for (QComboBox* box : {ComD, Comll})
        connect(box, &QComboBox::editTextChanged, this, &Form1::fieldsChanged);
}

void Form1::unwireEvents()
{
    for (QObject* sender : children())
        disconnect(sender, nullptr, this, nullptr);
    disconnect(ComD->lineEdit(), nullptr, this, nullptr);
}

void Form1::Textload1_Change() { CalcFlow(); }
void Form1::Textt1_Change() { CalcFlow(); }
void Form1::Textt2_Change() { CalcFlow(); }
void Form1::Textf_Change() { CalcPipe(); }
void Form1::textr_Change() { CalcPipe(); }
void Form1::textk_Change() { CalcPipe(); }
void Form1::Textlen_Change() { CalcPipe(); }
void Form1::Textr1_Change() { CalcPipe(); }
void Form1::ComD_Change() { CalcPipe(); }
void Form1::ComD_Click() { CalcPipe(); }

// Choosing a run count before any flow is entered fails like every other edit
// and is marked like them: a first click must never close the window.
void Form1::Comll_Click() { CalcPipe(); }

void Form1::Command2_Click() { close(); }

Form1::Fields Form1::fields() const
{
    return {Textt1->text(), Textt2->text(), Textload1->text(), Textf->text(), ComD->currentText(),
        Textr->text(), textk->text(), Textlen->text(), Textr1->text(), Comll->currentText(), txtr->text()};
}

bool Form1::flowTyped() const { return m_flowTyped && !calc::IsBlankText(Textf->text().toStdString()); }

void Form1::setFields(const Fields& f)
{
    m_puttingFields = true;
    // The boxes' edit texts start nothing; the fields' changes reach the marks and
    // the listeners but calculate nothing until every text is in.
    Comll->setEditText(f.runCount);
    ComD->setEditText(f.diameter);
    const std::pair<QLineEdit*, const QString*> texts[] = {{Textr, &f.density}, {textk, &f.roughness},
        {Textlen, &f.length}, {Textr1, &f.coefficient}, {Textt1, &f.supplyTemperature},
        {Textt2, &f.returnTemperature}, {Textload1, &f.load}, {Textf, &f.flow}};
    for (const auto& [field, text] : texts) {
        field->setText(*text);
        field->setCursorPosition(0);
    }
    m_flowTyped = !calc::IsBlankText(f.flow.toStdString());
    m_puttingFields = false;
    recalculate();
}

void Form1::recalculate()
{
    if (flowTyped()) {
        CalcPipe();
        return;
    }
    const QString before = Textf->text();
    CalcFlow();
    // A flow written anew ran the hydraulics; the same flow (or none) did not.
    if (Textf->text() == before)
        CalcPipe();
}

bool Form1::chooseDiameter(const QString& entry)
{
    const int index = ComD->findText(entry, Qt::MatchExactly);
    if (index < 0)
        return false;
    ComD->setCurrentIndex(index);
    ComD_Click();
    return true;
}

void Form1::typeDiameter(const QString& text)
{
    QLineEdit* edit = ComD->lineEdit();
    edit->selectAll();
    edit->insert(text);
    showFromStart(edit);
}

void Form1::typeDensity(const QString& text)
{
    Textr->selectAll();
    Textr->insert(text);
    showFromStart(Textr);
}

void Form1::typeRoughness(const QString& text)
{
    textk->selectAll();
    textk->insert(text);
    showFromStart(textk);
}

void Form1::CalcFlow()
{
    if (m_puttingFields)
        return;
    vector_state::clearUpperHalves(); // left dirty by Qt's last repaint
    const QByteArray t1 = fieldText(Textt1), t2 = fieldText(Textt2), load = fieldText(Textload1);
    std::string flow;
    try {
        flow = calc::designFlow({view(t1), view(t2), view(load)});
    } catch (const calc::CalcFailure& failure) {
        m_marks->flowFailed(failure);
        return;
    }
    m_marks->flowCalculated();
    m_flowTyped = false;
    // Writing the flow raises Textf's change: the hydraulics run inside this write.
    Textf->setText(QString::fromStdString(flow));
    showFromStart(Textf);
}

void Form1::CalcPipe()
{
    if (m_puttingFields)
        return;
    vector_state::clearUpperHalves();
    const QByteArray g = fieldText(Textf), d = fieldText(ComD), rho = fieldText(Textr), k = fieldText(textk),
                     len = fieldText(Textlen), zeta = fieldText(Textr1), runs = fieldText(Comll);
    const calc::PipeFields pipe{view(g), view(d), view(rho), view(k), view(len), view(zeta), view(runs)};
    std::string line;
    try {
        line = calc::pipeResultLine(pipe);
    } catch (const calc::CalcFailure& failure) {
        m_marks->pipeFailed(failure);
        return;
    }
    // The form shows what it calculates; the marks say when no pipe run has these inputs.
    const QByteArray t1 = fieldText(Textt1), t2 = fieldText(Textt2), load = fieldText(Textload1);
    const calc::FlowFields derivation{view(t1), view(t2), view(load)};
    m_marks->pipeCalculated(calc::implausibleInput(pipe, m_flowTyped ? nullptr : &derivation));
    txtr->setText(QString::fromStdString(line));
    showFromStart(txtr);
}
