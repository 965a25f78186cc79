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

std::vector<std::size_t> LinkListActions::SelectedRows() const {
  std::vector<std::size_t> rows;
  if (!view_.selectionModel()) return rows;
  for (const QModelIndex& index : view_.selectionModel()->selectedRows())
    if (static_cast<std::size_t>(index.row()) < links_.GetItemCount())
      rows.push_back(static_cast<std::size_t>(index.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void LinkListActions::Copy(const std::vector<std::size_t>& rows) const {
  QString text;
  for (std::size_t row : rows) {
    if (row >= links_.GetItemCount()) continue;
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += DisplayText(links_.GetItemText(row));
  }
  if (rows.empty()) return;
  QApplication::clipboard()->setText(text);
}

void LinkListActions::CopyAll() const {
  std::vector<std::size_t> rows(links_.GetItemCount());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  Copy(rows);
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

QMenu* LinkListActions::MakeContextMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  const bool any = links_.GetItemCount() > 0;
  const std::vector<std::size_t> selected = SelectedRows();
  QAction* copy = menu->addAction(QString::fromLatin1(kCopy), [this, selected] { Copy(selected); });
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
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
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
      Copy(SelectedRows());
    else if (!OpenCurrent())
      return false;
    return true;
  }
  return false;
}

}  // namespace linkrake
