#include "panel/comm_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "comm_log/log_file.h"
#include "panel/comm_log_model.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CommLogWindow::CommLogWindow(comm_log::CommLog& log, platform::FileDialogs& fileDialogs,
                             serial::MessageSink& messages, QWidget* parent)
    : QWidget(parent, Qt::Window),
      log_(log),
      fileDialogs_(fileDialogs),
      messages_(messages),
      model_(new CommLogModel(log.Capacity(), this)),
      proxy_(new QSortFilterProxyModel(this)),
      view_(new QTreeView(this)),
      filter_(new QLineEdit(this)),
      dropped_(new QLabel(this)) {
    setWindowTitle(ToQString(kCommLogTitle));
    resize(900, 480);

    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    // A flat list with rows of one height: adding rows at the end costs the same with 100,000
    // rows as with ten. The filter stands between the rows and the view only while it is in use.
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->header()->setStretchLastSection(true);
    SizeColumns();

    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, this, &CommLogWindow::ApplyFilter);

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    auto* save = new QPushButton(QStringLiteral("Save As..."), this);
    connect(clear, &QPushButton::clicked, this, &CommLogWindow::ClearLog);
    connect(copy, &QPushButton::clicked, this, &CommLogWindow::CopySelectedRows);
    connect(save, &QPushButton::clicked, this, &CommLogWindow::SaveAs);
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, view_);
    connect(copyShortcut, &QShortcut::activated, this, &CommLogWindow::CopySelectedRows);

    auto* bar = new QHBoxLayout;
    bar->addWidget(filter_, 1);
    bar->addWidget(clear);
    bar->addWidget(copy);
    bar->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(dropped_);

    // Called on whichever thread adds an entry: it only asks for one refresh on this thread,
    // however many entries arrive before that refresh runs.
    subscription_ = log_.Listen([this](const comm_log::Entry&) { ScheduleRefresh(); });
    Refresh();
}

CommLogWindow::~CommLogWindow() = default;

void CommLogWindow::ScheduleRefresh() {
    if (!refreshPending_.exchange(true, std::memory_order_acq_rel)) {
        QMetaObject::invokeMethod(
            this, [this] { Refresh(); }, Qt::QueuedConnection);
    }
}

void CommLogWindow::SizeColumns() {
    const QFontMetrics metrics = view_->fontMetrics();
    view_->setColumnWidth(CommLogModel::kTime, metrics.horizontalAdvance("00:00:00.0000"));
    view_->setColumnWidth(CommLogModel::kDirection, metrics.horizontalAdvance("Direction") + 16);
    view_->setColumnWidth(CommLogModel::kHex,
                          metrics.horizontalAdvance("3E 05 01 0F 01 34 01 77 "));
}

void CommLogWindow::ApplyFilter(const QString& text) {
    proxy_->setFilterFixedString(text);
    QAbstractItemModel* shown = text.isEmpty() ? static_cast<QAbstractItemModel*>(model_) : proxy_;
    if (view_->model() != shown) {
        view_->setModel(shown);
        SizeColumns();
    }
    view_->scrollToBottom();
}

int CommLogWindow::SourceRow(const QModelIndex& index) const {
    return view_->model() == proxy_ ? proxy_->mapToSource(index).row() : index.row();
}

bool CommLogWindow::AtEnd() const {
    const QScrollBar* bar = view_->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void CommLogWindow::Refresh() {
    refreshPending_.store(false, std::memory_order_release);
    const auto entries = log_.EntriesAfter(lastShown_);
    if (!entries.empty()) {
        const bool follow = AtEnd();
        lastShown_ = entries.back()->number;
        model_->Append(entries);
        if (follow) {
            view_->scrollToBottom();
        }
    }
    ShowDroppedCount();
}

void CommLogWindow::ShowDroppedCount() {
    const std::uint64_t dropped = log_.Dropped();
    dropped_->setVisible(dropped > 0);
    if (dropped > 0) {
        dropped_->setText(QStringLiteral("%1 older entries dropped").arg(dropped));
    }
}

void CommLogWindow::ClearLog() {
    log_.Clear();
    model_->Clear();
    lastShown_ = log_.LastNumber();
    Refresh();
}

QString CommLogWindow::SelectedLines() const {
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
        rows.push_back(SourceRow(index));
    }
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const int row : rows) {
        text += comm_log::FormatLine(model_->EntryAt(row));
        text += '\n';
    }
    return ToQString(text);
}

void CommLogWindow::CopySelectedRows() {
    const QString lines = SelectedLines();
    if (!lines.isEmpty()) {
        QApplication::clipboard()->setText(lines);
    }
}

void CommLogWindow::SaveAs() {
    const auto path = fileDialogs_.ChooseSaveFile(this, "Log files", "log", "communication.log");
    if (!path) {
        return;
    }
    std::string text;
    for (int row = 0; row < model_->rowCount(); ++row) {
        text += comm_log::FormatLine(model_->EntryAt(row));
        text += '\n';
    }
    QSaveFile file(ToQString(*path));
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
    if (!saved) {
        messages_.ShowMessage("Cannot save the communication log to '" + *path +
                              "': " + file.errorString().toStdString());
    }
}

}  // namespace fancfg::panel
