/*
 * Turns a DialogTemplate into live widgets on a QDialog. Build sets the window flags and title,
 * adds a menu bar when the template's menu id is found, and makes a fixed-size client widget whose
 * size comes from the dialog units of the template's font. For each control row, CreateControl
 * picks a Qt widget by kind and Configure applies the id, the style word, the geometry and the
 * settings of that kind. Once every control exists, Order sets the stacking and tab order, labels
 * name the controls beside them, the font shrinks until the texts fit, and option-button groups
 * get their arrow keys.
 */
#include "framework/DialogBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/AccessibleNames.h"
#include "framework/ControlProperties.h"
#include "framework/DisplayText.h"
#include "framework/RadioGroupKeys.h"
#include "framework/TextFit.h"
#include "res/Icons.h"
#include "res/WindowStyles.h"

namespace linkrake {
namespace {

// Every kind not listed here, such as statics, group boxes and progress bars, gets NoFocus in
// Configure, so neither Tab nor a click stops on it.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::ListView:
    case ControlKind::ComboBox:
      return true;
    default:
      return false;
  }
}

Qt::Alignment HorizontalAlignment(std::uint32_t kindBits) {
  if (kindBits == 1) return Qt::AlignHCenter;  // ES_CENTER, SS_CENTER
  if (kindBits == 2) return Qt::AlignRight;    // ES_RIGHT, SS_RIGHT
  return Qt::AlignLeft;
}

void ConfigureEdit(QLineEdit& edit, std::uint32_t style) {
  edit.setReadOnly(style & ES_READONLY);
  edit.setFrame(style & WS_BORDER);
  // The low two bits of the edit style choose the horizontal alignment, and the text is always
  // centred vertically.
  edit.setAlignment(HorizontalAlignment(style & 0x3u) | Qt::AlignVCenter);
}

void ConfigureLabel(QLabel& label, std::uint32_t style) {
  const std::uint32_t kind = style & SS_TYPEMASK;
  label.setTextFormat(Qt::PlainText);
  label.setAlignment(HorizontalAlignment(kind) | Qt::AlignTop);
  // Only the text kinds up to SS_RIGHT wrap; any other static kind stays on one line.
  label.setWordWrap(kind <= SS_RIGHT);
}

void ConfigureListView(QTreeView& view, std::uint32_t style) {
  view.setRootIsDecorated(false);
  view.setItemsExpandable(false);
  view.setUniformRowHeights(true);  // rows of one height let the view scroll millions of them
  view.setAllColumnsShowFocus(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  // Without LVS_SINGLESEL the user can extend the selection with Shift and Ctrl.
  view.setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
  view.setSortingEnabled(false);
  // Sorting stays off in the view, so a clickable header only emits its clicks and leaves the
  // order of the rows to whoever handles them.
  view.header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
  view.header()->setVisible(!(style & LVS_NOCOLUMNHEADER));
  view.setEditTriggers((style & LVS_EDITLABELS)
                           ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           : QAbstractItemView::NoEditTriggers);
  view.setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  // The inactive highlight is copied from the active one, so the selection stays visible after the
  // view loses focus.
  if (style & LVS_SHOWSELALWAYS) {
    QPalette palette = view.palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
      palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    view.setPalette(palette);
  }
}

void ConfigureCombo(QComboBox& combo, const ControlTemplate& c, DialogBaseUnits base) {
  const std::uint32_t kind = c.style & 0x3u;
  // Only CBS_DROPDOWNLIST gives a fixed list; the other kinds let the user type.
  combo.setEditable(kind != CBS_DROPDOWNLIST);
  // With NoInsert, pressing Enter in the edit field does not add the typed text to the list.
  combo.setInsertPolicy(QComboBox::NoInsert);
  combo.setDuplicatesEnabled(true);
  // Completing what the user types would change the address behind the user's back.
  if (combo.isEditable()) combo.setCompleter(nullptr);
  // The template's height is the edit field and the dropped-down list together.
  const int fieldHeight = combo.sizeHint().height();
  // For example, a template height that maps to 150 px, with a 24 px field and an 18 px line,
  // leaves a 126 px list, which shows 7 items.
  const int listHeight = MapDialogY(c.cy, base) - fieldHeight;
  const int itemHeight = std::max(1, combo.fontMetrics().height());
  // At least one item is shown even when the template is no taller than the field, and the line
  // height is at least 1, so the division never divides by zero.
  combo.setMaxVisibleItems(std::max(1, listHeight / itemHeight));
  // The widget gets only the field's height; the rest of the template's height went into the item
  // count.
  combo.setGeometry(MapDialogX(c.x, base), MapDialogY(c.y, base), MapDialogX(c.cx, base),
                    fieldHeight);
}

}  // namespace

QWidget* DialogBuilder::CreateControl(const ControlTemplate& c, QWidget* parent) {
  switch (c.kind()) {
    case ControlKind::Edit:
      return new QLineEdit(parent);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return new QPushButton(parent);
    case ControlKind::CheckBox:
      return new QCheckBox(parent);
    case ControlKind::RadioButton:
      return new QRadioButton(parent);
    case ControlKind::GroupBox:
      return new QGroupBox(parent);
    case ControlKind::StaticText:
    case ControlKind::StaticIcon:
      return new QLabel(parent);
    case ControlKind::ListView:
      return new QTreeView(parent);
    case ControlKind::ProgressBar:
      return new QProgressBar(parent);
    case ControlKind::ComboBox:
      return new QComboBox(parent);
    case ControlKind::Unknown:
      break;
  }
  // An Unknown kind still gets a plain QWidget, so every template row has a widget at the same
  // index in the built controls.
  return new QWidget(parent);
}

void DialogBuilder::Configure(QWidget& w, const ControlTemplate& c, DialogBaseUnits base) {
  SetControlId(&w, c.id);
  StoreStyle(&w, c.style);
  // The template's geometry comes first, so the icon size set further down overrides it for an
  // icon static.
  w.setGeometry(MapDialogRect(QRect(c.x, c.y, c.cx, c.cy), base));
  const ControlKind kind = c.kind();
  if (auto* edit = qobject_cast<QLineEdit*>(&w)) ConfigureEdit(*edit, c.style);
  if (auto* label = qobject_cast<QLabel*>(&w)) ConfigureLabel(*label, c.style);
  if (auto* view = qobject_cast<QTreeView*>(&w)) ConfigureListView(*view, c.style);
  if (auto* combo = qobject_cast<QComboBox*>(&w)) ConfigureCombo(*combo, c, base);
  if (auto* button = qobject_cast<QPushButton*>(&w)) {
    button->setAutoDefault(true);
    button->setDefault(kind == ControlKind::DefPushButton);
  }
  // Exclusive by its group alone until it joins one (see Build).
  if (auto* radio = qobject_cast<QRadioButton*>(&w)) radio->setAutoExclusive(false);
  if (auto* bar = qobject_cast<QProgressBar*>(&w)) {
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  if (kind == ControlKind::StaticIcon) {
    // CreateControl makes a QLabel for StaticIcon, so this cast matches the widget built for the
    // row.
    auto& label = static_cast<QLabel&>(w);
    const QPixmap pixmap = LoadIconPixmap(c.iconId);
    label.setPixmap(pixmap);
    // An icon static takes the size of its icon, not the template's.
    if (!pixmap.isNull()) label.resize(pixmap.size());
  } else {
    SetWindowText(&w, c.text);
  }
  // StoreStyle left the widget alone, so the WS_DISABLED and WS_VISIBLE bits of the template are
  // applied here.
  w.setEnabled(!(c.style & WS_DISABLED));
  w.setHidden(!(c.style & WS_VISIBLE));
  if (!TakesFocus(kind))
    w.setFocusPolicy(Qt::NoFocus);
  else
    w.setFocusPolicy((c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

void DialogBuilder::Order(const std::vector<QWidget*>& controls) {
  // Lowering in row order puts each control beneath the ones before it, so the first row ends up
  // on top.
  for (QWidget* w : controls) w->lower();
  // Chaining each pair makes Tab follow the rows of the template.
  for (std::size_t i = 1; i < controls.size(); ++i)
    QWidget::setTabOrder(controls[i - 1], controls[i]);
}

QMenuBar* DialogBuilder::BuildMenuBar(const MenuTemplate& menu, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  bar->setNativeMenuBar(false);  // the menu belongs to the dialog's own frame
  for (const MenuItemTemplate& popup : menu.items) {
    // A top-level item that is not a popup becomes an action directly on the bar.
    if (popup.kind != MenuItemTemplate::Kind::Popup) {
      // The menu id travels as the action's data, for whoever handles the triggered action.
      bar->addAction(DisplayText(popup.text))->setData(popup.id);
      continue;
    }
    QMenu* sub = bar->addMenu(DisplayText(popup.text));
    for (const MenuItemTemplate& item : popup.items) {
      if (item.kind == MenuItemTemplate::Kind::Separator)
        sub->addSeparator();
      else
        sub->addAction(DisplayText(item.text))->setData(item.id);
    }
  }
  return bar;
}

BuiltDialog DialogBuilder::Build(QDialog& dialog, const DialogTemplate& t) {
  BuiltDialog built;
  // The base units come from the template's font before any fitting, so the later shrinking
  // changes only the text and never the layout.
  const QFont font = DialogFont(t);
  built.baseUnits = BaseUnitsOf(font);

  // WS_EX_APPWINDOW makes a top-level window with its own place on the task bar; anything else is
  // a dialog.
  Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  dialog.setWindowFlags(flags);
  dialog.setWindowTitle(DisplayText(t.caption));
  SetControlId(&dialog, t.id);
  StoreStyle(&dialog, t.style);

  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // A menu id of 0, or one with no menu template, leaves the dialog without a menu bar.
  if (t.menuId != 0) {
    if (const MenuTemplate* menu = FindMenuTemplate(t.menuId)) {
      built.menuBar = BuildMenuBar(*menu, &dialog);
      layout->setMenuBar(built.menuBar);
    }
  }
  built.client = new QWidget(&dialog);
  built.client->setFont(font);
  // With the SetFixedSize constraint, the dialog becomes exactly this client plus any menu bar.
  built.client->setFixedSize(MapDialogX(t.cx, built.baseUnits), MapDialogY(t.cy, built.baseUnits));
  layout->addWidget(built.client);

  QButtonGroup* radios = nullptr;
  std::vector<QButtonGroup*> groups;
  for (const ControlTemplate& c : t.controls) {
    QWidget* w = CreateControl(c, built.client);
    Configure(*w, c, built.baseUnits);
    built.controls.push_back(w);
    // Radio buttons are exclusive within a group: from a WS_GROUP control to the next.
    if (c.style & WS_GROUP) radios = nullptr;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      if (!radios) {
        radios = new QButtonGroup(built.client);
        radios->setExclusive(true);
        groups.push_back(radios);
      }
      radios->addButton(radio);
    }
  }
  // Order runs after every control exists, so the tab chain and the stacking cover all rows.
  Order(built.controls);
  // A label stands up to a few units before or above the control it names.
  constexpr int kLabelGap = 6;
  NameControlsAfterLabels(built.controls, QSize(MapDialogX(kLabelGap, built.baseUnits),
                                                MapDialogY(kLabelGap, built.baseUnits)));
  // The layout keeps the units of the template's font; the texts get a size they fit in.
  FitTextFont(*built.client, built.controls);
  // The arrow keys are set up only once every option button has joined its group.
  for (QButtonGroup* group : groups) KeyboardRadioGroup(*group);
  return built;
}

}  // namespace linkrake
