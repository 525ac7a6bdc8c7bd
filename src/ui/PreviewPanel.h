#pragma once
// The main window's preview: the counts above, the filter beside them, and a table of the files
// the run would take (old name, new name, marks), problems marked in colour. The table reads its
// rows from the preview when they are shown, so 100,000 of them cost nothing more than ten.

#include "models/RunPreview.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace vantor {

class PreviewTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows of `preview` the filter lets through (none without a preview).
    void show(std::shared_ptr<const RunPreview> preview, PreviewFilter filter);
    // The column captions and the words of the marks, from the messages.
    void setTexts(const MessageTable& messages);

    const RunPreview* preview() const { return m_preview.get(); }
    // The preview's row shown in table row `row`.
    const PreviewRow& rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const RunPreview> m_preview;
    std::vector<std::uint32_t> m_shown;
    QStringList m_columns;
    Text m_markWords;
};

class PreviewPanel : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPanel(QWidget* parent = nullptr);

    // The captions, filter items and names in the interface language.
    void setTexts(const MessageTable& messages);

    // A preview is being made: the note in place of the counts; the rows shown stay until the
    // new ones come.
    void showMaking();
    void show(std::shared_ptr<const RunPreview> preview);
    // The preview shown (nullptr before the first).
    const RunPreview* preview() const { return m_model->preview(); }
    const std::shared_ptr<const RunPreview>& shared() const { return m_preview; }

    PreviewFilter filter() const;
    void setFilter(PreviewFilter filter);

    QTableView* table() const { return m_table; }
    // The line above the table: the counts, or why the run would not take place.
    QString summary() const;

signals:
    // The filter was changed, by the user or by setFilter.
    void filterChanged(PreviewFilter filter);
    // A row was double-clicked (or Enter pressed on it): the name the script is handed.
    void fileActivated(const QString& listedName);

private:
    void showRows();

    const MessageTable* m_messages = nullptr;
    std::shared_ptr<const RunPreview> m_preview;
    QLabel* m_counts = nullptr;
    QLabel* m_filterLabel = nullptr;
    QComboBox* m_filter = nullptr;
    QTableView* m_table = nullptr;
    PreviewTableModel* m_model = nullptr;
};

} // namespace vantor
