#include "panel/history_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "journal/connection_url.h"
#include "journal/adapter_match.h"
#include "journal/entry.h"
#include "panel/panel_journal.h"
#include "protocol/record_words.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList Cells(const journal::Entry& entry) {
    QStringList cells;
    cells.reserve(HistoryWindow::kColumnCount);
    cells << ToQString(entry.when) << ToQString(journal::KindName(entry.kind))
          << ToQString(entry.station) << ToQString(entry.port) << ToQString(entry.firmware)
          << ToQString(entry.fingerprint.empty() ? std::string("-") : entry.fingerprint)
          << ToQString(entry.result) << ToQString(entry.file.name)
          << ToQString(entry.record ? journal::RecordHex(*entry.record) : std::string("-"))
          << ToQString(entry.record ? protocol::RecordWords(*entry.record) : std::string("-"));
    return cells;
}

QTreeWidgetItem* Row(const journal::Entry& entry) {
    auto* item = new QTreeWidgetItem(Cells(entry));
    if (!entry.file.sha256.empty()) {
        item->setToolTip(HistoryWindow::kFile, ToQString("SHA-256 " + entry.file.sha256));
    }
    // The whole record, one parameter a line, where the column is too narrow for it.
    if (entry.record) {
        item->setToolTip(HistoryWindow::kRecord,
                         ToQString(protocol::RecordWords(*entry.record)).replace("; ", "\n"));
    }
    return item;
}

}  // namespace

HistoryWindow::HistoryWindow(PanelJournal& journal, HistoryActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window),
      journal_(journal),
      actions_(std::move(actions)),
      view_(new QTreeWidget(this)),
      adapterOnly_(new QCheckBox(QStringLiteral("Only the adapter in use"), this)),
      load_(new QPushButton(QStringLiteral("Load into Panel"), this)),
      save_(new QPushButton(QStringLiteral("Save As File"), this)),
      status_(new QLabel(this)),
      self_(std::make_shared<HistoryWindow*>(this)) {
    setWindowTitle(ToQString(kHistoryTitle));
    resize(1000, 420);

    view_->setColumnCount(kColumnCount);
    view_->setHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Kind"), QStringLiteral("Station"),
         QStringLiteral("Port"), QStringLiteral("Firmware"), QStringLiteral("Fingerprint"),
         QStringLiteral("Result"),
         QStringLiteral("File"), QStringLiteral("Record (hex)"), QStringLiteral("Record")});
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->header()->setStretchLastSection(true);
    connect(view_, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::UpdateButtons);

    adapterOnly_->setChecked(true);
    auto* reload = new QPushButton(QStringLiteral("Refresh"), this);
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

HistoryWindow::~HistoryWindow() {
    self_.reset();
}

void HistoryWindow::Reload() {
    status_->setText(QStringLiteral("Reading the journal..."));
    journal_.List([window = std::weak_ptr<HistoryWindow*>(self_)](
                      std::vector<journal::StoredEntry> entries, const std::string& error) {
        if (const auto self = window.lock()) {
            (*self)->Show(std::move(entries), error);
        }
    });
}

void HistoryWindow::Show(std::vector<journal::StoredEntry> entries, const std::string& error) {
    all_ = std::move(entries);
    error_ = error;
    ++listings_;
    Fill();
}

void HistoryWindow::Fill() {
    const journal::UnitIdentity unit = actions_.unitInUse();
    const bool adapterOnly = adapterOnly_->isChecked();
    shown_.clear();
    for (const journal::StoredEntry& stored : all_) {
        if (!adapterOnly || journal::MadeThrough(stored.entry, unit)) {
            shown_.push_back(stored);
        }
    }
    view_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(shown_.size()));
    for (const journal::StoredEntry& stored : shown_) {
        items.push_back(Row(stored.entry));
    }
    view_->addTopLevelItems(items);
    for (int column = 0; column + 1 < kColumnCount; ++column) {
        view_->resizeColumnToContents(column);
    }
    // The journal's place is shown without its password, whatever form the URL gives it in.
    const std::string where = journal::MaskedUrl(journal_.Where());
    if (journal::SaysNoAnswer(error_)) {
        status_->setText(ToQString("The journal server does not answer: nothing came from " +
                                   where + " within " +
                                   std::to_string(journal::AnswerBound(journal_.Where()).count()) +
                                   " s. Check that it runs and can be reached from here, then "
                                   "Refresh."));
    } else if (!error_.empty()) {
        status_->setText(ToQString("The journal cannot be read: " + error_));
    } else {
        const std::string of = adapterOnly ? " (" + std::to_string(all_.size()) + " in all)" : "";
        status_->setText(
            ToQString(std::to_string(shown_.size()) + " entries" + of + " in " + where));
    }
    if (const std::string waiting = journal_.WaitingNote(); !waiting.empty()) {
        status_->setText(status_->text() + QStringLiteral("; ") + ToQString(waiting));
    }
    UpdateButtons();
}

const journal::StoredEntry* HistoryWindow::Selected() const {
    const QList<QTreeWidgetItem*> items = view_->selectedItems();
    if (items.size() != 1) {
        return nullptr;
    }
    const int row = view_->indexOfTopLevelItem(items.front());
    return row >= 0 && static_cast<std::size_t>(row) < shown_.size()
               ? &shown_[static_cast<std::size_t>(row)]
               : nullptr;
}

void HistoryWindow::UpdateButtons() {
    const journal::StoredEntry* selected = Selected();
    const bool hasRecord = selected != nullptr && selected->entry.record.has_value();
    load_->setEnabled(hasRecord);
    save_->setEnabled(hasRecord);
}

void HistoryWindow::LoadSelected() {
    if (const journal::StoredEntry* selected = Selected(); selected && selected->entry.record) {
        actions_.loadIntoPanel(selected->entry);
    }
}

void HistoryWindow::SaveSelected() {
    if (const journal::StoredEntry* selected = Selected(); selected && selected->entry.record) {
        actions_.saveAsFile(*selected->entry.record);
    }
}

}  // namespace fancfg::panel
