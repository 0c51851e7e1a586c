#pragma once

#include "platform/rowsource.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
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

// A one-column list without header, with the operations the commands use. Every row is one
// line of the list's font high, so the list does work only for the rows in sight, however many
// it holds; a new set of rows shows from the top.
class ListBox final : public QAbstractItemView {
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

    int rowHeight() const;
    int topRow() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rowsInSight() const;
    QRect rowRect(qsizetype row) const;

    ListRowsModel* model_;
    mutable int rowHeight_ = 0; // 0 until measured for the current font
};

} // namespace platform
