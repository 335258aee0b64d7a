#pragma once

#include <QStyledItemDelegate>

// Edits a sheet row's 上游管段: typed, or picked from the sheet's labels (its own
// excepted), which a list and a completer offer. What is typed is kept as typed,
// a label no row carries too (the sheet then says why the row is left out).
class UpstreamDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
