#pragma once

// What the window tests share: typing as a designer types, finding a control by
// its name, and counting the writes into a field.

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace typing {

// Qt Test's key table is ASCII; other characters go as plain text events.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The line edit a designer types into: the field itself, or a combo box's edit text.
inline QLineEdit* editOf(QWidget* control)
{
    if (auto* box = qobject_cast<QComboBox*>(control))
        return box->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// Selects all, deletes it and types the text, each step a key as typed.
inline void clearAndType(QWidget* control, const QString& text)
{
    QWidget* edit = editOf(control) ? editOf(control) : control;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

template <typename T>
T* child(QWidget* window, const char* name)
{
    auto* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Counts the writes into a field that nothing reads (the result line): each write
// is recorded and the field is put back to a marker at once, so that a second,
// identical write shows too.
class WriteCounter {
public:
    explicit WriteCounter(QLineEdit* field)
        : m_field(field)
    {
        m_field->setText(kMarker);
        m_connection = QObject::connect(m_field, &QLineEdit::textChanged, [this](const QString& text) {
            if (text == kMarker)
                return;
            m_writes << text;
            m_field->setText(kMarker);
        });
    }
    ~WriteCounter() { QObject::disconnect(m_connection); }
    WriteCounter(const WriteCounter&) = delete;
    WriteCounter& operator=(const WriteCounter&) = delete;

    const QStringList& writes() const { return m_writes; }

    static inline const QString kMarker = QStringLiteral("stale");

private:
    QLineEdit* m_field;
    QStringList m_writes;
    QMetaObject::Connection m_connection;
};

} // namespace typing
