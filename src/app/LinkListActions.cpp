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
#include <string>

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
  connect(&view_, &QAbstractItemView::doubleClicked, this, &LinkListActions::Open);
  // A slice at every turn of the event loop, until the copy is whole.
  connect(&copyTimer_, &QTimer::timeout, this, &LinkListActions::CopySlice);
}

LinkListActions::~LinkListActions() {
  if (Copying()) EndCopy();
}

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

void LinkListActions::CopyAll() {
  if (links_.GetItemCount() > 0) StartCopy({{0, links_.GetItemCount() - 1}});
}

void LinkListActions::StartCopy(RowRanges ranges) {
  if (ranges.empty()) return;
  if (!Copying()) QApplication::setOverrideCursor(Qt::BusyCursor);
  std::reverse(ranges.begin(), ranges.end());  // taken from the back
  copyRanges_ = std::move(ranges);
  copyNext_ = copyRanges_.back().first;
  copyText_.clear();
  copyVersion_ = links_.Version();
  CopySlice();
  if (Copying()) copyTimer_.start(0);
}

void LinkListActions::CopySlice() {
  // The list changed under the copy: what it had taken is no longer what was selected.
  if (copyVersion_ != links_.Version()) {
    EndCopy();
    return;
  }
  for (std::size_t budget = copySlice_; budget > 0 && Copying(); --budget) {
    copyText_ += DisplayText(links_.GetItemText(copyNext_));
    copyText_ += QLatin1Char('\n');
    if (copyNext_++ == copyRanges_.back().second) {
      copyRanges_.pop_back();
      if (Copying()) copyNext_ = copyRanges_.back().first;
    }
  }
  if (Copying()) return;
  copyText_.chop(1);
  QApplication::clipboard()->setText(copyText_);
  EndCopy();
}

void LinkListActions::EndCopy() {
  copyRanges_.clear();
  copyText_ = QString();
  copyTimer_.stop();
  QApplication::restoreOverrideCursor();
}

void LinkListActions::Open(const QModelIndex& index) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= links_.GetItemCount()) return;
  const std::string link(links_.GetItemText(static_cast<std::size_t>(index.row())));
  // A "javascript:" or "file:" link found on a page is not run.
  if (!IsBrowserAddress(link) || !ShellOpen(BrowserAddress(link))) MessageBeep();
}

QMenu* LinkListActions::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool any = links_.GetItemCount() > 0;
  const RowRanges selected = SelectedRanges();
  QAction* copy =
      menu->addAction(QStringLiteral("&Copy"), [this, selected] { StartCopy(selected); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!selected.empty());
  menu->addAction(QStringLiteral("Copy &all"), this, &LinkListActions::CopyAll)->setEnabled(any);
  const QModelIndex current = view_.currentIndex();
  menu->addAction(QStringLiteral("&Open in browser"), [this, current] { Open(current); })
      ->setEnabled(current.isValid() &&
                   static_cast<std::size_t>(current.row()) < links_.GetItemCount());
  menu->addSeparator();
  QAction* all =
      menu->addAction(QStringLiteral("Select a&ll"), &view_, &QAbstractItemView::selectAll);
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
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  const bool menu = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                    (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
  // While an item is edited in place its editor has the keys, not the view.
  const bool enter =
      (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
  const bool copy = key->matches(QKeySequence::Copy);
  if (!menu && !enter && !copy) return false;
  // Claimed here, so that neither the dialog's default button nor a shortcut takes it.
  event->accept();
  if (event->type() == QEvent::ShortcutOverride) return true;
  if (menu)
    ShowContextMenuAtCurrent();
  else if (copy)
    StartCopy(SelectedRanges());
  else if (view_.currentIndex().isValid())
    Open(view_.currentIndex());
  else
    return false;
  return true;
}

}  // namespace linkrake
