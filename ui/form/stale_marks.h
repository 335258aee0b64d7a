#pragma once

#include "calc/calc_failure.h"
#include "calc/failure_reason.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

// The window's fields, by what they hold.
struct MarkedFields {
    QLineEdit* supplyTemperature = nullptr;
    QLineEdit* returnTemperature = nullptr;
    QLineEdit* load = nullptr;
    QLineEdit* flow = nullptr; // written by the flow calculation, or typed
    QComboBox* diameter = nullptr;
    QLineEdit* density = nullptr;
    QLineEdit* roughness = nullptr;
    QLineEdit* length = nullptr;
    QLineEdit* coefficient = nullptr;
    QComboBox* runCount = nullptr;
    QLineEdit* result = nullptr; // written by the hydraulic calculation
};

// Tells the designer which written figures are out of date and why, without
// touching any text. After a failed calculation:
// - the flow field, when the flow could not be calculated, and the result line,
//   when the hydraulics could not be, or were calculated from an out-of-date flow,
//   or a typed run count is not applied yet, draw their text in grey; their
//   tooltip and accessible description say why;
// - the field that stops a calculation gets a red frame inside its border and the
//   reason as its tooltip and accessible description.
// After a calculation that succeeded on inputs no pipe run has (a negative flow or
// length, a supply temperature below the return one: calc::implausibleInput), the
// result stays as calculated, in its own colour, and the field at fault is framed
// in the same way with the reason, as the sheet and the command line report it.
// A field that shows no figure (blank) is never marked out of date. Every mark
// clears when what it marks is calculated again, and a flow typed or pasted into
// the flow field is an input: current, never marked. Nothing here moves the focus,
// opens a window or makes a sound.
class StaleMarks : public QObject {
    Q_OBJECT

public:
    explicit StaleMarks(const MarkedFields& fields, QObject* parent = nullptr);
    ~StaleMarks() override;

    // The flow calculation succeeded; called before the flow is written.
    void flowCalculated();
    // The flow calculation failed: the flow field keeps an out-of-date figure.
    void flowFailed(const calc::CalcFailure& failure);
    // The hydraulic calculation succeeded (with the run count the box shows now);
    // `implausible` is what calc::implausibleInput found in its inputs, if anything.
    void pipeCalculated(const std::optional<calc::CalcFailure>& implausible = std::nullopt);
    // The hydraulic calculation failed: the result line keeps an out-of-date line.
    void pipeFailed(const calc::CalcFailure& failure);

    // The grey of an out-of-date figure, and the frame: a child of the framed
    // field with this object name, painted in this red.
    static QColor staleTextColour();
    static QColor frameColour();
    static QString frameObjectName();

private:
    struct Failure {
        calc::InputField field;
        calc::FailureReason reason;
        QString message; // failureMessageZh
    };

    Failure describe(const calc::CalcFailure& failure) const;
    QWidget* widgetFor(calc::InputField field) const;
    QString runCountText() const;
    void refresh();
    void setFramed(QWidget* field, bool framed);

    MarkedFields m_fields;
    QPalette m_flowPalette;
    QPalette m_resultPalette;
    std::optional<Failure> m_flowFailure;
    std::optional<Failure> m_pipeFailure;
    std::optional<Failure> m_implausible; // of the line on show
    QString m_appliedRunCount;            // the run count the result line was last calculated with
    bool m_marked = false;                // some field shows a mark
};
