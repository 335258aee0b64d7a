#include "ui/sheet/material_delegate.h"

#include "design/pipe_series.h"

#include <QComboBox>

QWidget* MaterialDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("materialEditor"));
    box->setAccessibleName(QStringLiteral("管材"));
    for (const design::PipeSeries& series : design::builtinSeries())
        box->addItem(QString::fromStdString(series.nameZh), QString::fromStdString(series.id));
    // The arrow keys step through the list, each step an activation: the choice goes
    // to the sheet as any cell edit does, with Enter, Tab or the focus leaving.
    return box;
}

void MaterialDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString id = index.data(Qt::EditRole).toString();
    const int at = box->findData(id.isEmpty()
            ? QString::fromUtf8(design::kDefaultSeriesId.data(), qsizetype(design::kDefaultSeriesId.size()))
            : id);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void MaterialDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    model->setData(index, box->currentData(), Qt::EditRole);
}
