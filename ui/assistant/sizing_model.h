#pragma once

#include "design/sizing.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The sizing table as a table model: one row per diameter, the recommended row
// highlighted, the form's current diameter in bold. The model owns no widgets.
class SizingModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NominalSize, InnerDiameter, Velocity, SpecificLoss, RunLoss, Status, ColumnCount };

    explicit SizingModel(QObject* parent = nullptr);

    void setTable(design::SizingTable table, QStringList failureMessages);
    const design::SizingTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The highlight of the recommended row.
    static QColor recommendedBackground();

private:
    QString cellText(const design::SizingRow& row, int column, bool recommended) const;
    QString rowDescription(int row) const;

    design::SizingTable m_table;
    QStringList m_failureMessages; // per row, "" for a row that was calculated
};

// Draws a sizing cell as plain text on its background: the table's figures change
// with every keystroke, and the style's full item drawing (panel, focus frame,
// text layout for elision) costs several times the text itself.
class SizingCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
