#include "platform/qt/row_model.h"

#include "platform/qt/local_text.h"

namespace lv::qt {

RowModel::RowModel(QObject* parent) : QAbstractListModel(parent) {}

int RowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !Readable(index.row())) {
        return {};
    }
    return ToQt(m_source->Text(index.row()));
}

void RowModel::SetSource(const RowSource* rows) {
    beginResetModel();
    m_source = rows != nullptr ? rows : &m_own;
    m_count = m_source->Count();
    endResetModel();
}

void RowModel::Reset(const RowSource& rows) {
    beginResetModel();
    if (m_source == &m_own && &rows != &m_own) {
        m_own.rows.clear();
        for (int i = 0; i < rows.Count(); ++i) {
            m_own.rows.emplace_back(rows.Text(i));
        }
    }
    m_count = m_source->Count();
    endResetModel();
}

void RowModel::Insert(int index, std::string_view text) {
    if (index < 0 || index > m_count) {
        return;
    }
    beginInsertRows({}, index, index);
    if (m_source == &m_own) {
        m_own.rows.insert(m_own.rows.begin() + index, std::string(text));
    }
    ++m_count;
    endInsertRows();
}

void RowModel::Remove(int index) {
    if (index < 0 || index >= m_count) {
        return;
    }
    beginRemoveRows({}, index, index);
    if (m_source == &m_own) {
        m_own.rows.erase(m_own.rows.begin() + index);
    }
    --m_count;
    endRemoveRows();
}

std::string RowModel::Text(int index) const {
    return Readable(index) ? std::string(m_source->Text(index)) : std::string();
}

// Between the core's change of its rows and the list operation that follows, the two counts
// differ by one; a row past the source's end is not read.
bool RowModel::Readable(int index) const {
    return index >= 0 && index < m_count && index < m_source->Count();
}

}  // namespace lv::qt
