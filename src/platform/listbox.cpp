#include "platform/listbox.h"

#include "platform/exceptions.h"

#include <limits>

namespace platform {

int ListRowsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // A view counts rows in int; rows past that cannot be shown but are still kept.
    return int(std::min<qsizetype>(count(), std::numeric_limits<int>::max()));
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= count()) {
        return {};
    }
    return text(index.row());
}

qsizetype ListRowsModel::count() const { return source_ ? source_->rowCount() : texts_.size(); }

QString ListRowsModel::text(qsizetype row) const { return source_ ? source_->rowText(row) : texts_.at(row); }

void ListRowsModel::removeAll() {
    beginResetModel();
    texts_.clear();
    source_.reset();
    endResetModel();
}

void ListRowsModel::append(const QString& text) {
    if (source_) {
        // Turning a generated list into held texts is rare; keep it correct, not fast.
        QStringList texts;
        texts.reserve(source_->rowCount() + 1);
        for (qsizetype i = 0; i < source_->rowCount(); ++i) {
            texts.append(source_->rowText(i));
        }
        texts.append(text);
        setTexts(std::move(texts));
        return;
    }
    const int row = int(std::min<qsizetype>(texts_.size(), std::numeric_limits<int>::max()));
    beginInsertRows({}, row, row);
    texts_.append(text);
    endInsertRows();
}

void ListRowsModel::setTexts(QStringList texts) {
    beginResetModel();
    source_.reset();
    texts_ = std::move(texts);
    endResetModel();
}

void ListRowsModel::setSource(std::shared_ptr<const RowSource> source) {
    beginResetModel();
    texts_.clear();
    source_ = std::move(source);
    endResetModel();
}

ListBox::ListBox(QWidget* parent) : QListView(parent), model_(new ListRowsModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
}

QString ListBox::CellTextAt(qsizetype row, int column) const {
    if (row < 0 || row >= RowCount() || column != 0) {
        throw OutOfBoundsException(
            QStringLiteral("The list has no cell at row %1, column %2.").arg(row).arg(column));
    }
    return model_->text(row);
}

} // namespace platform
