/*
 * Forwards each request of the search engine to the main dialog, reaching its controls and members
 * directly: the progress bar, the result list and its column, the base and exclusion strings, the
 * kind buttons and check boxes, and the item count edit. The host holds only a reference, so the
 * dialog must outlive it.
 */
#include "app/DialogSearchHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "app/CExtractDlg.h"
#include "framework/DisplayText.h"
#include "framework/MessageBox.h"

namespace linkrake {

BoxType MessageBoxTypeFor(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return BoxType(BoxButtons::Ok, BoxIcon::Error);
    case MessageIcon::Information:
      return BoxType(BoxButtons::Ok, BoxIcon::Information);
    case MessageIcon::Question:
      return BoxType(BoxButtons::Ok, BoxIcon::Question);
    case MessageIcon::Default:
      break;
  }
  // Default leaves the switch and gets a box with only OK and no icon named.
  return BoxType(BoxButtons::Ok);
}

void DialogSearchHost::ShowMessage(std::string_view text, MessageIcon icon) {
  // The box runs its own loop: let the list show what the run has found so far behind it.
  dialog_.RefreshList();
  AfxMessageBox(std::string(text), MessageBoxTypeFor(icon));
}

void DialogSearchHost::SetRange(int low, int high) { dialog_.m_progress->setRange(low, high); }

void DialogSearchHost::SetPos(int pos) { dialog_.SetProgressPos(pos); }

LinkList& DialogSearchHost::List() { return dialog_.m_linkList; }

void DialogSearchHost::DeleteColumn() { dialog_.DeleteListColumn(); }

void DialogSearchHost::InsertColumn() { dialog_.InsertListColumn(); }

// Returned by reference: the engine reads and writes the dialog's own strings, and UpdateData
// moves them to or from the edits.
std::string& DialogSearchHost::Base() { return dialog_.m_strBase; }

std::string& DialogSearchHost::Exclude() { return dialog_.m_strExclude; }

void DialogSearchHost::UpdateData(bool saveAndValidate) { dialog_.UpdateData(saveAndValidate); }

Passes DialogSearchHost::GetPasses() {
  // Each kind of link has its option button; "All", of no kind, runs every pass.
  for (std::size_t kind = 0; kind < kLinkKindCount; ++kind) {
    const QRadioButton* button = dialog_.KindRadio(kind);
    // A kind with no button (null) is skipped; the first checked button, in kind order, chooses
    // that single pass.
    if (button && button->isChecked()) return Passes::Only(kind);
  }
  return Passes::All();
}

bool DialogSearchHost::IsRemoveDupsChecked() { return dialog_.m_removeDupsCheck->isChecked(); }

bool DialogSearchHost::IsRemoveLinesChecked() { return dialog_.m_removeLinesCheck->isChecked(); }

void DialogSearchHost::SetItemCountText(const std::string& text) {
  dialog_.m_itemCountEdit->setText(DisplayText(text));
}

}  // namespace linkrake
