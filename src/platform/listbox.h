#pragma once

#include "platform/rowsource.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <memory>

namespace platform {

// The rows of a list box: either texts held in memory or a shared, unchanging row source.
class ListRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    qsizetype count() const;
    QString text(qsizetype row) const;
    void removeAll();
    void append(const QString& text);
    void setTexts(QStringList texts);
    void setSource(std::shared_ptr<const RowSource> source);

private:
    QStringList texts_;
    std::shared_ptr<const RowSource> source_;
};

// A one-column list without header, with the operations the commands use.
class ListBox final : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void RemoveAllRows() { model_->removeAll(); }
    void AddRow(const QString& text) { model_->append(text); }
    qsizetype RowCount() const { return model_->count(); }
    // Throws OutOfBoundsException for a row outside the list or a column other than 0.
    QString CellTextAt(qsizetype row, int column = 0) const;

    // Replaces all rows in one step.
    void setRows(QStringList texts) { model_->setTexts(std::move(texts)); }
    void setRowSource(std::shared_ptr<const RowSource> source) { model_->setSource(std::move(source)); }

    ListRowsModel* rowsModel() const { return model_; }

private:
    ListRowsModel* model_;
};

} // namespace platform
