#include "tests/ui/typing.h"
#include "ui/form/appearance.h"
#include "ui/form/form1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

using typing::child;
using typing::clearAndType;
using typing::WriteCounter;

// The texts a test types into a form, by object name, in this order; "" leaves a
// field as it starts.
struct Typed {
    QString load;
    QString flow;
    QString diameter;
    QString length;
    QString runCount;
};

void typeInto(Form1& form, const Typed& t)
{
    // The run count before the length: a typed run count counts from the next calculation.
    const std::pair<const char*, const QString*> fields[] = {{"Textload1", &t.load}, {"Textf", &t.flow},
        {"ComD", &t.diameter}, {"Comll", &t.runCount}, {"Textlen", &t.length}};
    for (const auto& [name, text] : fields) {
        if (text->isEmpty())
            continue;
        if (qstrcmp(name, "ComD") == 0 || qstrcmp(name, "Comll") == 0)
            clearAndType(child<QComboBox>(&form, name), *text);
        else
            clearAndType(child<QLineEdit>(&form, name), *text);
    }
}

} // namespace

Q_DECLARE_METATYPE(Typed)

// The form's typed interface: what others read of it and how they put texts in.
// The form's own texts, layout and behaviour are form1_test's.
class FormFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        appearance::mapFontFamilies();
    }
    void setFieldsEndsAsTypingDoes_data();
    void setFieldsEndsAsTypingDoes();
    void recalculateAppliesATypedRunCount();
    void typeEndsAsTypingDoes_data();
    void typeEndsAsTypingDoes();
};

void FormFieldsTest::setFieldsEndsAsTypingDoes_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<bool>("flowTyped");
    QTest::addColumn<bool>("calculates");
    QTest::newRow("derived-flow") << Typed{"100", "", "0.068", "40", ""} << false << true;
    QTest::newRow("typed-flow") << Typed{"", "1000", "0.053", "20", ""} << true << true;
    QTest::newRow("typed-flow-beside-a-bad-load") << Typed{"abc", "1000", "0.053", "20", ""} << true << true;
    QTest::newRow("unlisted-diameter-single-run") << Typed{"30", "", "0.05", "12", "单"} << false << true;
    QTest::newRow("load-that-gives-no-flow") << Typed{"abc", "", "0.068", "40", ""} << false << false;
    QTest::newRow("diameter-zero") << Typed{"100", "", "0", "10", ""} << false << false;
}

// A form given another form's texts ends where typing them ended: the same texts,
// the same result line, the same say on whether the flow was typed.
void FormFieldsTest::setFieldsEndsAsTypingDoes()
{
    QFETCH(Typed, typed);
    QFETCH(bool, flowTyped);
    QFETCH(bool, calculates);
    Form1 typedForm;
    typeInto(typedForm, typed);
    QCOMPARE(typedForm.flowTyped(), flowTyped);
    Form1::Fields given = typedForm.fields();
    // A derived flow is not an input: the receiving form derives its own.
    if (!flowTyped)
        given.flow.clear();

    Form1 form;
    // Marked, so that a result line nobody wrote shows.
    child<QLineEdit>(&form, "txtr")->setText(WriteCounter::kMarker);
    form.setFields(given);
    const Form1::Fields got = form.fields();
    const Form1::Fields expected = typedForm.fields();
    QCOMPARE(got.load, expected.load);
    QCOMPARE(got.diameter, expected.diameter);
    QCOMPARE(got.runCount, expected.runCount);
    QCOMPARE(form.flowTyped(), flowTyped);
    if (calculates) {
        QCOMPARE(got.flow, expected.flow);
        QCOMPARE(got.result, expected.result);
    } else {
        // A run that does not calculate writes no result line; the line the typed
        // form shows is one of its earlier texts, which the receiving form never had.
        QCOMPARE(got.result, WriteCounter::kMarker);
    }
}

// A run count typed into its box waits for the next calculation; recalculate is one.
void FormFieldsTest::recalculateAppliesATypedRunCount()
{
    Form1 form;
    typeInto(form, {"100", "", "0.068", "40", ""});
    const QString doubled = form.fields().result;
    clearAndType(child<QComboBox>(&form, "Comll"), QStringLiteral("单"));
    QCOMPARE(form.fields().result, doubled);
    WriteCounter writes(child<QLineEdit>(&form, "txtr"));
    form.recalculate();
    QCOMPARE(writes.writes().size(), 1);
    QVERIFY(writes.writes().front() != doubled);
    QCOMPARE(form.fields().flow, QStringLiteral("3444.97607655502"));
}

void FormFieldsTest::typeEndsAsTypingDoes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // A pipe series' inner diameter is mostly no entry of the list.
    QTest::newRow("diameter-off-the-list") << "ComD"
                                           << "0.0204";
    QTest::newRow("roughness") << "textk"
                               << "0.000007";
}

// typeDiameter and typeRoughness end where typing the text ends: one calculation,
// the same result line, and the field's own undo takes the text back.
void FormFieldsTest::typeEndsAsTypingDoes()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    const bool diameter = field == QLatin1String("ComD");
    const Typed run{"", "1000", "", "40", ""};
    Form1 typedForm;
    typeInto(typedForm, run);
    if (diameter)
        clearAndType(child<QComboBox>(&typedForm, "ComD"), text);
    else
        clearAndType(child<QLineEdit>(&typedForm, "textk"), text);

    Form1 form;
    typeInto(form, run);
    QLineEdit* edit =
        diameter ? child<QComboBox>(&form, "ComD")->lineEdit() : child<QLineEdit>(&form, "textk");
    const QString before = edit->text();
    WriteCounter writes(child<QLineEdit>(&form, "txtr"));
    diameter ? form.typeDiameter(text) : form.typeRoughness(text);
    // The result line is the counter's; its one write is compared instead.
    Form1::Fields got = form.fields(), expected = typedForm.fields();
    got.result = expected.result = QString();
    QCOMPARE(got, expected);
    QCOMPARE(writes.writes(), QStringList{typedForm.fields().result});
    QCOMPARE(edit->cursorPosition(), 0);
    edit->undo();
    QCOMPARE(edit->text(), before);
}

QTEST_MAIN(FormFieldsTest)
#include "form_fields_test.moc"
