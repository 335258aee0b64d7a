#include "ui/form/stale_marks.h"

#include "calc/failure_reason.h"
#include "calc/number_text.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QSet>

namespace {

// A red frame painted just inside a field's border. It is a child of the field,
// so it covers the field exactly and moves with it; it takes no mouse click,
// no focus and no space, and exists only while the field is framed.
class FailureFrame : public QWidget {
public:
    explicit FailureFrame(QWidget* field)
        : QWidget(field)
    {
        setObjectName(StaleMarks::frameObjectName());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        show();
        raise(); // above an editable combo box's line edit
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(StaleMarks::frameColour(), kWidth));
        painter.drawRect(QRectF(rect()).adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2));
    }

private:
    static constexpr qreal kWidth = 2;
};

QString textOf(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    return {};
}

// A field that shows no figure has nothing to mark out of date.
bool showsAFigure(const QLineEdit* field) { return !calc::IsBlankText(field->text().toStdString()); }

const QString kOutOfDateFlow = QStringLiteral("本栏流量按先前的输入算出，与当前输入不符：");
const QString kOutOfDateResult = QStringLiteral("本栏结果按先前的输入算出，与当前输入不符：");
const QString kRunCountPending = QStringLiteral("键入的“管道单双程”将在下一次计算时生效。");

} // namespace

StaleMarks::StaleMarks(const MarkedFields& fields, QObject* parent)
    : QObject(parent)
    , m_fields(fields)
    , m_flowPalette(fields.flow->palette())
    , m_resultPalette(fields.result->palette())
    , m_appliedRunCount(runCountText())
{
    // Whatever writes the flow field, the flow calculation or the designer, the
    // flow it shows is then current: the designer's flow is an input.
    connect(m_fields.flow, &QLineEdit::textChanged, this, [this] {
        m_flowFailure.reset();
        refresh();
    });
    connect(m_fields.result, &QLineEdit::textChanged, this, &StaleMarks::refresh);
    // A typed run count is applied by the next calculation only.
    connect(m_fields.runCount->lineEdit(), &QLineEdit::textEdited, this, &StaleMarks::refresh);
}

StaleMarks::~StaleMarks() = default;

QColor StaleMarks::staleTextColour() { return {118, 118, 118}; }
QColor StaleMarks::frameColour() { return {230, 0, 0}; }
QString StaleMarks::frameObjectName() { return QStringLiteral("failureFrame"); }

void StaleMarks::flowCalculated()
{
    m_flowFailure.reset();
    refresh();
}

void StaleMarks::flowFailed(const calc::CalcFailure& failure)
{
    m_flowFailure = describe(failure);
    refresh();
}

void StaleMarks::pipeCalculated(const std::optional<calc::CalcFailure>& implausible)
{
    m_pipeFailure.reset();
    m_implausible.reset();
    if (implausible)
        m_implausible = describe(*implausible);
    m_appliedRunCount = runCountText();
    refresh();
}

void StaleMarks::pipeFailed(const calc::CalcFailure& failure)
{
    m_pipeFailure = describe(failure);
    m_implausible.reset();
    m_appliedRunCount = runCountText();
    refresh();
}

StaleMarks::Failure StaleMarks::describe(const calc::CalcFailure& failure) const
{
    const QWidget* field = widgetFor(failure.field());
    const QByteArray text = field ? textOf(field).toUtf8() : QByteArray();
    const std::string_view view(text.constData(), std::size_t(text.size()));
    return {failure.field(), calc::failureReason(failure, view),
        QString::fromStdString(calc::failureMessageZh(failure, view))};
}

QWidget* StaleMarks::widgetFor(calc::InputField field) const
{
    using calc::InputField;
    switch (field) {
    case InputField::None:
        return nullptr;
    case InputField::SupplyTemperature:
        return m_fields.supplyTemperature;
    case InputField::ReturnTemperature:
        return m_fields.returnTemperature;
    case InputField::Load:
        return m_fields.load;
    case InputField::Flow:
        return m_fields.flow;
    case InputField::Diameter:
        return m_fields.diameter;
    case InputField::Density:
        return m_fields.density;
    case InputField::Roughness:
        return m_fields.roughness;
    case InputField::Length:
        return m_fields.length;
    case InputField::Coefficient:
        return m_fields.coefficient;
    }
    return nullptr;
}

QString StaleMarks::runCountText() const { return m_fields.runCount->currentText(); }

void StaleMarks::refresh()
{
    const bool runCountPending = runCountText() != m_appliedRunCount;
    // Every keystroke comes here several times: nothing to mark and nothing marked
    // is the usual case, and costs no more than this test.
    if (!m_flowFailure && !m_pipeFailure && !m_implausible && !runCountPending && !m_marked)
        return;

    QHash<QWidget*, QString> descriptions;
    QSet<QWidget*> framed;
    const bool flowStale = m_flowFailure && showsAFigure(m_fields.flow);
    // A line calculated from an out-of-date flow is out of date too.
    const bool resultStale =
        (m_flowFailure || m_pipeFailure || runCountPending) && showsAFigure(m_fields.result);

    if (flowStale)
        descriptions[m_fields.flow] = kOutOfDateFlow + m_flowFailure->message;
    if (resultStale) {
        QString why = kOutOfDateResult;
        if (m_flowFailure)
            why += m_flowFailure->message;
        if (m_pipeFailure && !(m_flowFailure && m_flowFailure->message == m_pipeFailure->message))
            why += m_pipeFailure->message;
        if (runCountPending)
            why += kRunCountPending;
        descriptions[m_fields.result] = why;
    }
    // A flow that failed says more about the temperatures and the load than a finding
    // on the ones that gave the flow on show.
    const bool derivationFinding = m_implausible &&
        (m_implausible->field == calc::InputField::SupplyTemperature ||
            m_implausible->field == calc::InputField::Load);
    const std::optional<Failure> implausible =
        derivationFinding && m_flowFailure ? std::nullopt : m_implausible;
    for (const auto& failure : {m_flowFailure, m_pipeFailure, implausible}) {
        if (!failure)
            continue;
        // Temperatures that are equal, or the wrong way round, are the pair's fault.
        const QList<QWidget*> culprits = failure->reason == calc::FailureReason::EqualTemperatures ||
                failure->reason == calc::FailureReason::SupplyNotAboveReturn
            ? QList<QWidget*>{m_fields.supplyTemperature, m_fields.returnTemperature}
            : QList<QWidget*>{widgetFor(failure->field)};
        for (QWidget* culprit : culprits) {
            if (!culprit)
                continue;
            framed << culprit;
            QString& description = descriptions[culprit];
            if (!description.contains(failure->message))
                description += failure->message;
        }
    }

    auto setStale = [](QLineEdit* field, const QPalette& original, bool stale) {
        QPalette palette = original;
        if (stale)
            palette.setColor(QPalette::Text, staleTextColour());
        if (field->palette() != palette)
            field->setPalette(palette);
    };
    setStale(m_fields.flow, m_flowPalette, flowStale);
    setStale(m_fields.result, m_resultPalette, resultStale);
    m_marked = flowStale || resultStale || !framed.isEmpty() || !descriptions.isEmpty();

    QWidget* const all[] = {m_fields.supplyTemperature, m_fields.returnTemperature, m_fields.load,
        m_fields.flow, m_fields.diameter, m_fields.density, m_fields.roughness, m_fields.length,
        m_fields.coefficient, m_fields.runCount, m_fields.result};
    for (QWidget* field : all) {
        setFramed(field, framed.contains(field));
        const QString description = descriptions.value(field);
        if (field->toolTip() != description)
            field->setToolTip(description);
        if (field->accessibleDescription() != description)
            field->setAccessibleDescription(description);
    }
}

void StaleMarks::setFramed(QWidget* field, bool framed)
{
    QWidget* frame = field->findChild<QWidget*>(frameObjectName(), Qt::FindDirectChildrenOnly);
    if (framed && !frame)
        new FailureFrame(field);
    else if (!framed && frame)
        delete frame;
}
