#include "ui/sheet/upstream_delegate.h"

#include "ui/sheet/sheet_model.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

QWidget* UpstreamDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("upstreamEditor"));
    box->setAccessibleName(QStringLiteral("上游管段"));
    box->setEditable(true);
    // Return must not add the typed text to the list, and a choice is never made
    // by typing a text the list has.
    box->setInsertPolicy(QComboBox::NoInsert);
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    return box;
}

void UpstreamDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QAbstractItemModel* model = index.model();
    const QString own = model->index(index.row(), SheetModel::Label).data(Qt::EditRole).toString().trimmed();
    // The labels in the table's order, each once, without the row's own.
    QStringList labels;
    QSet<QString> seen;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString label = model->index(r, SheetModel::Label).data(Qt::EditRole).toString().trimmed();
        if (!label.isEmpty() && label != own && !seen.contains(label)) {
            seen.insert(label);
            labels << label;
        }
    }
    const QString text = index.data(Qt::EditRole).toString();
    {
        // Filling the list would overwrite the edit text: it is set afterwards.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(labels);
        box->setCurrentIndex(-1);
    }
    box->setEditText(text);
    // A list of the labels that start with what is typed, never completed in place.
    auto* completer = new QCompleter(box->model(), box);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    box->setCompleter(completer);
    box->lineEdit()->selectAll();
}

void UpstreamDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    model->setData(index, box->currentText(), Qt::EditRole);
}
