#include "app/LinkListView.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <string>

#include "extract/LinkList.h"
#include "framework/BrowserAddress.h"
#include "framework/DisplayText.h"
#include "framework/Shell.h"
#include "output/LinkScheme.h"

namespace linkrake {

// A window onto the list. An item's text can be edited in place, but nothing takes the edit:
// it is dropped.
class LinkListView::Model : public QAbstractTableModel {
 public:
  Model(const LinkList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

  void Reset(bool hasColumn) {
    beginResetModel();
    hasColumn_ = hasColumn;
    rows_ = Rows();
    version_ = list_.Version();
    endResetModel();
  }
  // Takes in whatever changed in the list since the view was last told.
  void Refresh() {
    if (version_ != list_.Version() || rows_ != Rows()) Reset(hasColumn_);
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !hasColumn_ ? 0 : 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.column() != 0) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Between refreshes the list can be shorter than the rows the view knows.
    if (static_cast<std::size_t>(index.row()) >= list_.GetItemCount()) return QString();
    return DisplayText(list_.GetItemText(static_cast<std::size_t>(index.row())));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section != 0 || !hasColumn_) return {};
    if (role == Qt::DisplayRole) return QStringLiteral("Address");
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }

 private:
  // A view holds its rows as int; beyond that the list goes on but cannot be shown.
  int Rows() const {
    return static_cast<int>(std::min<std::size_t>(list_.GetItemCount(), INT_MAX));
  }

  const LinkList& list_;
  bool hasColumn_ = false;
  // What the view was last told; the list itself may have moved on during a search.
  int rows_ = 0;
  unsigned long long version_ = 0;
};

LinkListView::LinkListView(const LinkList& links, QWidget* parent, std::size_t copySlice)
    : QTreeView(parent),
      links_(links),
      model_(new Model(links, this)),
      copySlice_(std::max<std::size_t>(copySlice, 1)) {
  // A flat report that sorts nothing itself (the list keeps its order); rows of one height let
  // the view scroll millions of them.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // The selection shows as well while the list has no focus.
  QPalette shown = palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    shown.setBrush(QPalette::Inactive, role, shown.brush(QPalette::Active, role));
  setPalette(shown);
  setModel(model_);
  header()->setSectionsClickable(false);
  header()->setStretchLastSection(false);
  connect(this, &QAbstractItemView::doubleClicked, this, &LinkListView::Open);
  // The list's own keys while it has the focus (an item edited in place keeps them for its
  // editor); Shift+F10 and the Menu key open its menu as a right click does.
  const auto addKeys = [this](const QList<QKeySequence>& keys, auto handler) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
  };
  addKeys(QKeySequence::keyBindings(QKeySequence::Copy), [this] { StartCopy(SelectedRanges()); });
  addKeys({Qt::Key_Menu, Qt::SHIFT | Qt::Key_F10}, [this] {
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    contextMenuEvent(&menu);
  });
  // A slice at every turn of the event loop, until the copy is whole.
  connect(&copyTimer_, &QTimer::timeout, this, &LinkListView::CopySlice);
}

LinkListView::~LinkListView() {
  if (Copying()) EndCopy();
}

void LinkListView::SetColumn(bool present) {
  model_->Reset(present);
  if (present) header()->resizeSection(0, kColumnWidth);
}

void LinkListView::Refresh() { model_->Refresh(); }

LinkListView::RowRanges LinkListView::SelectedRanges() const {
  RowRanges ranges;
  // The selection's ranges, not its rows one by one: Ctrl+A on millions of links is one range.
  const std::size_t count = links_.GetItemCount();
  if (count == 0) return ranges;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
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

void LinkListView::CopyAll() {
  if (links_.GetItemCount() > 0) StartCopy({{0, links_.GetItemCount() - 1}});
}

void LinkListView::StartCopy(RowRanges ranges) {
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

void LinkListView::CopySlice() {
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

void LinkListView::EndCopy() {
  copyRanges_.clear();
  copyText_ = QString();
  copyTimer_.stop();
  QApplication::restoreOverrideCursor();
}

void LinkListView::Open(const QModelIndex& index) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= links_.GetItemCount()) return;
  const std::string link(links_.GetItemText(static_cast<std::size_t>(index.row())));
  // A "javascript:" or "file:" link found on a page is not run.
  if (!IsBrowserAddress(link) || !ShellOpen(BrowserAddress(link))) MessageBeep();
}

QMenu* LinkListView::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool any = links_.GetItemCount() > 0;
  const RowRanges selected = SelectedRanges();
  QAction* copy =
      menu->addAction(QStringLiteral("&Copy"), [this, selected] { StartCopy(selected); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!selected.empty());
  menu->addAction(QStringLiteral("Copy &all"), this, &LinkListView::CopyAll)->setEnabled(any);
  const QModelIndex current = currentIndex();
  menu->addAction(QStringLiteral("&Open in browser"), [this, current] { Open(current); })
      ->setEnabled(current.isValid() &&
                   static_cast<std::size_t>(current.row()) < links_.GetItemCount());
  menu->addSeparator();
  QAction* all =
      menu->addAction(QStringLiteral("Select a&ll"), this, &QAbstractItemView::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(any);
  return menu;
}

bool LinkListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString text = index.data(Qt::DisplayRole).toString();
  const QRect cell = visualRect(index);
  // Shown only when the column cuts the text short (with a little room for the margins).
  const int needed = fontMetrics().horizontalAdvance(text) +
                     2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
  const int visible = std::min(cell.right(), viewport()->width()) - cell.left();
  if (index.isValid() && needed > visible)
    QToolTip::showText(help->globalPos(), text, viewport(), cell);
  else
    QToolTip::hideText();
  return true;
}

void LinkListView::keyPressEvent(QKeyEvent* event) {
  // Enter opens the current link; without one it is the dialog's default button's.
  const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                     (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && currentIndex().isValid())
    Open(currentIndex());
  else
    QTreeView::keyPressEvent(event);
}

void LinkListView::contextMenuEvent(QContextMenuEvent* event) {
  QPoint pos = event->pos();
  // From the keyboard: where the current item shows, else at the top of the list.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QRect cell = visualRect(currentIndex()) & viewport()->rect();
    pos = cell.isEmpty() ? QPoint(0, 0) : QPoint(cell.left() + 4, cell.center().y());
  }
  // The item under the pointer becomes current, as a right click on it makes it.
  const QModelIndex under = indexAt(pos);
  if (under.isValid() && !selectionModel()->isSelected(under)) setCurrentIndex(under);
  QMenu* menu = MakeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(viewport()->mapToGlobal(pos));
}

}  // namespace linkrake
