#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StaleMarks;

// The calculator window. Its controls keep their short names, as objectName and
// as members; every wired edit runs the flow or the hydraulic calculation at once.
//
// Others (the sheet, the assistant) use the form only through the typed interface
// below: its texts, whether the flow was typed, putting texts in as typing would,
// and choosing or typing a diameter, typing a density or a roughness as the designer
// would.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // The texts the fields hold, exactly (the two boxes' edit texts).
    struct Fields {
        QString supplyTemperature; // Textt1
        QString returnTemperature; // Textt2
        QString load;              // Textload1
        QString flow;              // Textf
        QString diameter;          // ComD
        QString density;           // Textr
        QString roughness;         // textk
        QString length;            // Textlen
        QString coefficient;       // Textr1
        QString runCount;          // Comll
        QString result;            // txtr, written by the form only
        bool operator==(const Fields&) const = default;
    };

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    Fields fields() const;
    // Whether the flow field holds a flow the designer typed or pasted (an input),
    // rather than one the flow calculation wrote, which is stale as soon as a
    // later load fails to give a flow. A blank flow field is never typed.
    bool flowTyped() const;
    // Puts every input text in (the result is ignored) and calculates once as
    // typing them would: a flow that is not blank is a typed one and the hydraulics
    // run on it; a blank flow is derived from the load first.
    void setFields(const Fields& fields);
    // Chooses a diameter of the list as the mouse would (one choice, one
    // calculation); false when the text is no entry of the list.
    bool chooseDiameter(const QString& entry);
    // Replaces the diameter box's text as typing it would, for a size that is no
    // entry of the list (a pipe series' inner diameter): one change, one calculation.
    void typeDiameter(const QString& text);
    // Replace the density or the roughness as typing it would: one change the field's
    // undo takes back.
    void typeDensity(const QString& text);
    void typeRoughness(const QString& text);

public slots:
    // Runs the flow calculation, or, with a typed flow, the hydraulics, on the texts
    // the fields hold now.
    void recalculate();

signals:
    // Any field's text changed, by typing or by a calculation.
    void fieldsChanged();

private:
    void createControls();
    void wireEvents();
    void unwireEvents();

    // One handler per wired event: control, underscore, event.
    void Form_Load();
    void Textload1_Change();
    void Textt1_Change();
    void Textt2_Change();
    void Textf_Change();
    void textr_Change();
    void textk_Change();
    void Textlen_Change();
    void Textr1_Change();
    void ComD_Change();
    void ComD_Click();
    void Comll_Click();
    void Command2_Click();

    // The two calculations. A failure writes nothing and is shown by the marks;
    // none leaves these two.
    void CalcFlow();
    void CalcPipe();

    QLabel* Label5 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label13 = nullptr;

    QLineEdit* Textt2 = nullptr;
    QLineEdit* Textt1 = nullptr;
    QLineEdit* textk = nullptr;
    QLineEdit* Textr1 = nullptr;
    QLineEdit* Textr = nullptr;
    QLineEdit* Textload1 = nullptr;
    QLineEdit* Textf = nullptr;
    QLineEdit* Textlen = nullptr;
    QLineEdit* txtr = nullptr;

    QComboBox* ComD = nullptr;
    QComboBox* Comll = nullptr;
    QPushButton* Command2 = nullptr;

    // Set while setFields writes the texts: no calculation runs until all are in.
    bool m_puttingFields = false;
    bool m_flowTyped = false;

    // Destroyed before the controls it marks.
    std::unique_ptr<StaleMarks> m_marks;
};
