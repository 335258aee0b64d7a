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
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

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

    // Destroyed before the controls it marks.
    std::unique_ptr<StaleMarks> m_marks;
};
