/*
 * Lists journal entries in a tree and offers the selected one for loading into the panel or saving
 * as a file. Reload asks the journal for its entries, the answer reaches Show, and Fill rebuilds
 * the rows from what model_ lets through. The window starts without rows and needs a Reload call
 * to get them. The selection is kept in model_ as a row index, and the model decides from it
 * whether the two action buttons are enabled.
 */
#include "panel/history_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "panel_core/panel_journal.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The returned item has no parent yet; Fill hands it to the tree, which then owns it.
QTreeWidgetItem* Row(const journal::Entry& entry) {
    QStringList cells;
    cells.reserve(HistoryWindow::kColumnCount);
    for (int column = 0; column < HistoryWindow::kColumnCount; ++column) {
        cells << ToQString(window_models::HistoryCellText(
            entry, static_cast<window_models::HistoryColumn>(column)));
    }
    auto* item = new QTreeWidgetItem(cells);
    for (int column = 0; column < HistoryWindow::kColumnCount; ++column) {
        if (const auto tip = window_models::HistoryCellTip(
                entry, static_cast<window_models::HistoryColumn>(column))) {
            item->setToolTip(column, ToQString(*tip));
        }
    }
    return item;
}

}  // namespace

HistoryWindow::HistoryWindow(PanelJournal& journal, HistoryActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window),
      journal_(journal),
      actions_(std::move(actions)),
      view_(new QTreeWidget(this)),
      adapterOnly_(new QCheckBox(ToQString(window_models::kHistoryAdapterOnly), this)),
      load_(new QPushButton(ToQString(window_models::kHistoryLoad), this)),
      save_(new QPushButton(ToQString(window_models::kHistorySave), this)),
      status_(new QLabel(this)),
      self_(std::make_shared<HistoryWindow*>(this)) {
    setWindowTitle(ToQString(kHistoryTitle));
    resize(1000, 420);

    view_->setColumnCount(kColumnCount);
    QStringList headers;
    for (const std::string_view header : window_models::kHistoryHeaders) {
        headers << ToQString(header);
    }
    view_->setHeaderLabels(headers);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->header()->setStretchLastSection(true);
    connect(view_, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::OnSelectionChanged);

    // Set before toggled is connected; otherwise this would already run Fill, and with it the
    // unitInUse callback, during construction.
    adapterOnly_->setChecked(true);
    auto* reload = new QPushButton(ToQString(window_models::kHistoryRefresh), this);
    connect(adapterOnly_, &QCheckBox::toggled, this, [this] { Fill(); });
    connect(reload, &QPushButton::clicked, this, &HistoryWindow::Reload);
    connect(load_, &QPushButton::clicked, this, &HistoryWindow::LoadSelected);
    connect(save_, &QPushButton::clicked, this, &HistoryWindow::SaveSelected);

    auto* bar = new QHBoxLayout;
    bar->addWidget(adapterOnly_, 1);
    bar->addWidget(reload);
    bar->addWidget(load_);
    bar->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(status_);
    UpdateButtons();
}

// Drops the window's own reference before any member goes, so that an answer still on its way from
// the journal finds nothing to call.
HistoryWindow::~HistoryWindow() {
    self_.reset();
}

void HistoryWindow::Reload() {
    status_->setText(ToQString(window_models::kHistoryReading));
    // The callback holds only a weak pointer, so an answer that comes after the window has gone is
    // dropped. Until an answer arrives, the earlier rows stay in view under the reading message.
    journal_.List([window = std::weak_ptr<HistoryWindow*>(self_)](
                      std::vector<journal::StoredEntry> entries, const std::string& error) {
        if (const auto self = window.lock()) {
            (*self)->Show(std::move(entries), error);
        }
    });
}

void HistoryWindow::Show(std::vector<journal::StoredEntry> entries, const std::string& error) {
    model_.Show(std::move(entries), error);
    Fill();
}

void HistoryWindow::Fill() {
    // The unit in use is asked for afresh on every fill, so a change of unit takes effect at the
    // next Reload or toggle of the check box.
    model_.Fill(actions_.unitInUse(), adapterOnly_->isChecked());
    view_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(model_.Size()));
    // Rows go in with the order of Shown(), because OnSelectionChanged passes the tree's row
    // number to the model as an index. Sorting the tree itself would make the buttons act on the
    // wrong entry.
    for (const journal::StoredEntry& stored : model_.Shown()) {
        items.push_back(Row(stored.entry));
    }
    view_->addTopLevelItems(items);
    // The last column is left out because the header stretches it over the remaining width.
    for (int column = 0; column + 1 < kColumnCount; ++column) {
        view_->resizeColumnToContents(column);
    }
    status_->setText(ToQString(model_.StatusText({journal_.Where(), journal_.WaitingNote()})));
    // The old selection went with the old rows. Reading it again here keeps the model from holding
    // an index into the previous list.
    OnSelectionChanged();
}

void HistoryWindow::OnSelectionChanged() {
    const QList<QTreeWidgetItem*> items = view_->selectedItems();
    // With no row selected this gives -1, which the model receives as an empty selection.
    const int row = items.size() == 1 ? view_->indexOfTopLevelItem(items.front()) : -1;
    model_.Select(row >= 0 ? std::optional(static_cast<std::size_t>(row)) : std::nullopt);
    UpdateButtons();
}

void HistoryWindow::UpdateButtons() {
    load_->setEnabled(model_.CanUseSelected());
    save_->setEnabled(model_.CanUseSelected());
}

void HistoryWindow::LoadSelected() {
    if (model_.CanUseSelected()) {
        actions_.loadIntoPanel(model_.Selected()->entry);
    }
}

void HistoryWindow::SaveSelected() {
    if (model_.CanUseSelected()) {
        // Both the selection and its record are dereferenced here, so CanUseSelected() has to be
        // true only when an entry is selected and that entry has a record.
        actions_.saveAsFile(*model_.Selected()->entry.record);
    }
}

}  // namespace fancfg::panel
