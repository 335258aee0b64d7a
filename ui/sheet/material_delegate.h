#pragma once

#include <QStyledItemDelegate>

// Edits a sheet row's 管材 with a list of the built-in pipe series: each shown by its
// Chinese name, the series' id written to the model (SheetModel::Material).
class MaterialDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
