#include "app/LinkListActions.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

#include "extract/LinkList.h"
#include "framework/BrowserAddress.h"
#include "framework/DisplayText.h"
#include "framework/Shell.h"
#include "output/LinkScheme.h"

namespace linkrake {

LinkListActions::LinkListActions(QTreeView& view, const LinkList& links)
    : QObject(&view), view_(view), viewport_(view.viewport()), links_(links) {
  view_.installEventFilter(this);
  viewport_->installEventFilter(this);
  view_.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&view_, &QWidget::customContextMenuRequested, this, &LinkListActions::ShowContextMenu);
  connect(&view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Open(static_cast<std::size_t>(index.row()));
  });
}

struct LinkListActions::CopyJob {
  RowRanges ranges;
  std::size_t range = 0;  // the range being copied
  std::size_t next = 0;   // its next row
  bool first = true;
  QString text;
  unsigned long long version = 0;  // the list's, when the copy began
};

LinkListActions::~LinkListActions() { EndCopy(); }

LinkListActions::RowRanges LinkListActions::SelectedRanges() const {
  RowRanges ranges;
  if (!view_.selectionModel()) return ranges;
  // The selection's ranges, not its rows one by one: Ctrl+A on millions of links is one range.
  const std::size_t count = links_.GetItemCount();
  if (count == 0) return ranges;
  for (const QItemSelectionRange& range : view_.selectionModel()->selection()) {
    if (!range.isValid() || range.parent().isValid()) continue;
    const auto top = static_cast<std::size_t>(range.top());
    const auto bottom = std::min(static_cast<std::size_t>(range.bottom()), count - 1);
    if (top < count) ranges.emplace_back(top, bottom);
  }
  std::sort(ranges.begin(), ranges.end());
  RowRanges merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  return merged;
}

std::vector<std::size_t> LinkListActions::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const auto& [first, last] : SelectedRanges())
    for (std::size_t row = first; row <= last; ++row) rows.push_back(row);
  return rows;
}

void LinkListActions::Copy(const std::vector<std::size_t>& rows) {
  RowRanges ranges;
  for (std::size_t row : rows) {
    if (row >= links_.GetItemCount()) continue;
    if (!ranges.empty() && ranges.back().second + 1 == row)
      ranges.back().second = row;
    else
      ranges.emplace_back(row, row);
  }
  StartCopy(std::move(ranges));
}

void LinkListActions::CopyAll() {
  if (links_.GetItemCount() == 0) return;
  StartCopy({{0, links_.GetItemCount() - 1}});
}

void LinkListActions::StartCopy(RowRanges ranges) {
  if (ranges.empty()) return;
  // A new copy takes the place of one still being built.
  copy_ = std::make_unique<CopyJob>();
  copy_->ranges = std::move(ranges);
  copy_->version = links_.Version();
  if (CopySlice()) return;
  if (!busyCursor_) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    busyCursor_ = true;
  }
  ScheduleCopy();
}

void LinkListActions::ScheduleCopy() {
  // One slice waits in the event queue at a time, also when a new copy replaced the last.
  if (copyScheduled_) return;
  copyScheduled_ = true;
  QMetaObject::invokeMethod(this, &LinkListActions::ContinueCopy, Qt::QueuedConnection);
}

bool LinkListActions::CopySlice() {
  CopyJob& job = *copy_;
  std::size_t budget = copySlice_;
  while (job.range < job.ranges.size() && budget > 0) {
    const auto [first, last] = job.ranges[job.range];
    if (job.next < first) job.next = first;
    for (; job.next <= last && budget > 0; ++job.next, --budget) {
      if (!job.first) job.text += QLatin1Char('\n');
      job.first = false;
      job.text += DisplayText(links_.GetItemText(job.next));
    }
    if (job.next > last) ++job.range;
  }
  if (job.range < job.ranges.size()) return false;
  QApplication::clipboard()->setText(job.text);
  EndCopy();
  return true;
}

void LinkListActions::ContinueCopy() {
  copyScheduled_ = false;
  if (!copy_) return;
  // The list changed under the copy: what it had taken is no longer what was selected.
  if (copy_->version != links_.Version()) {
    EndCopy();
    return;
  }
  if (!CopySlice()) ScheduleCopy();
}

void LinkListActions::EndCopy() {
  copy_.reset();
  if (busyCursor_) {
    QApplication::restoreOverrideCursor();
    busyCursor_ = false;
  }
}

void LinkListActions::Open(std::size_t row) const {
  if (row >= links_.GetItemCount()) return;
  const std::string link(links_.GetItemText(row));
  // A "javascript:" or "file:" link found on a page is not run.
  if (!IsBrowserAddress(link) || !ShellOpen(BrowserAddress(link))) MessageBeep();
}

bool LinkListActions::OpenCurrent() const {
  const QModelIndex current = view_.currentIndex();
  if (!current.isValid()) return false;
  Open(static_cast<std::size_t>(current.row()));
  return true;
}

QMenu* LinkListActions::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool any = links_.GetItemCount() > 0;
  const RowRanges selected = SelectedRanges();
  QAction* copy =
      menu->addAction(QString::fromLatin1(kCopy), [this, selected] { StartCopy(selected); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!selected.empty());
  menu->addAction(QString::fromLatin1(kCopyAll), [this] { CopyAll(); })->setEnabled(any);
  const QModelIndex current = view_.currentIndex();
  QAction* open = menu->addAction(QString::fromLatin1(kOpen), [this, current] {
    if (current.isValid()) Open(static_cast<std::size_t>(current.row()));
  });
  open->setEnabled(current.isValid() &&
                   static_cast<std::size_t>(current.row()) < links_.GetItemCount());
  menu->addSeparator();
  QAction* all = menu->addAction(QString::fromLatin1(kSelectAll), [this] { view_.selectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(any);
  return menu;
}

void LinkListActions::ShowContextMenuAtCurrent() {
  // Where the current item shows, else at the top of the list.
  QPoint pos(0, 0);
  const QModelIndex current = view_.currentIndex();
  if (current.isValid()) {
    const QRect cell = view_.visualRect(current) & view_.viewport()->rect();
    if (!cell.isEmpty()) pos = QPoint(cell.left() + 4, cell.center().y());
  }
  ShowContextMenu(pos);
}

void LinkListActions::ShowContextMenu(const QPoint& pos) {
  // The item under the pointer becomes current, as a right click on it makes it.
  const QModelIndex under = view_.indexAt(pos);
  if (under.isValid() && view_.selectionModel() && !view_.selectionModel()->isSelected(under))
    view_.setCurrentIndex(under);
  QMenu* menu = MakeContextMenu(&view_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(view_.viewport()->mapToGlobal(pos));
}

bool LinkListActions::ShowToolTip(const QPoint& pos, const QPoint& globalPos) {
  const QModelIndex index = view_.indexAt(pos);
  if (!index.isValid()) {
    QToolTip::hideText();
    return true;
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  const QRect cell = view_.visualRect(index);
  // Shown only when the column cuts the text short (with a little room for the margins).
  const int needed = view_.fontMetrics().horizontalAdvance(text) +
                     2 * view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
  const int visible = std::min(cell.right(), view_.viewport()->width()) - cell.left();
  if (needed > visible)
    QToolTip::showText(globalPos, text, view_.viewport(), cell);
  else
    QToolTip::hideText();
  return true;
}

bool LinkListActions::eventFilter(QObject* watched, QEvent* event) {
  // Compared by address only: events still come while the view is being taken apart.
  if (watched == viewport_ && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    return ShowToolTip(help->pos(), help->globalPos());
  }
  if (watched != &view_) return false;
  // The Menu key: the desktop may turn it into a context-menu request of its own.
  if (event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    ShowContextMenuAtCurrent();
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool menu = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                      (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menu) {
      event->accept();
      if (event->type() == QEvent::KeyPress) ShowContextMenuAtCurrent();
      return true;
    }
    // While an item is edited in place its editor has the keys, not the view.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool copy = key->matches(QKeySequence::Copy);
    if (!enter && !copy) return false;
    // Claimed here, so that neither the dialog's default button nor a shortcut takes it.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (copy)
      StartCopy(SelectedRanges());
    else if (!OpenCurrent())
      return false;
    return true;
  }
  return false;
}

}  // namespace linkrake
