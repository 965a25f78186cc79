#include "app/DialogSearchHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "app/CExtractDlg.h"
#include "framework/ControlProperties.h"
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
  return BoxType(BoxButtons::Ok);
}

void DialogSearchHost::ShowMessage(std::string_view text, MessageIcon icon) {
  // The box runs its own loop: let the list show what the run has found so far behind it.
  dialog_.RefreshList();
  AfxMessageBox(std::string(text), MessageBoxTypeFor(icon));
}

void DialogSearchHost::SetRange(int low, int high) {
  if (dialog_.m_progress) dialog_.m_progress->setRange(low, high);
}

void DialogSearchHost::SetPos(int pos) { dialog_.SetProgressPos(pos); }

LinkList& DialogSearchHost::List() { return dialog_.m_linkList; }

void DialogSearchHost::DeleteColumn() { dialog_.DeleteListColumn(); }

void DialogSearchHost::InsertColumn() { dialog_.InsertListColumn(); }

std::string& DialogSearchHost::Base() { return dialog_.m_strBase; }

std::string& DialogSearchHost::Exclude() { return dialog_.m_strExclude; }

void DialogSearchHost::UpdateData(bool saveAndValidate) { dialog_.UpdateData(saveAndValidate); }

Passes DialogSearchHost::GetPasses() {
  // Each kind of link has an option button that bears its label; the button that bears none,
  // "All", runs every pass.
  for (const QRadioButton* button : dialog_.findChildren<QRadioButton*>()) {
    if (!button->isChecked()) continue;
    const std::string text = GetWindowText(button);
    for (std::size_t kind = 0; kind < kLinkKindCount; ++kind) {
      if (kLinkKinds[kind].label == text) return Passes::Only(kind);
    }
  }
  return Passes::All();
}

bool DialogSearchHost::IsRemoveDupsChecked() {
  return dialog_.m_removeDupsCheck && dialog_.m_removeDupsCheck->isChecked();
}

bool DialogSearchHost::IsRemoveLinesChecked() {
  return dialog_.m_removeLinesCheck && dialog_.m_removeLinesCheck->isChecked();
}

void DialogSearchHost::SetItemCountText(const std::string& text) {
  if (dialog_.m_itemCountEdit) SetWindowText(dialog_.m_itemCountEdit, text);
}

}  // namespace linkrake
