#pragma once
// The Open URL dialog: a combo box in which the user types an address or picks one of the last
// five. The list comes from the recent-address store when the dialog opens, and whatever the
// combo box holds when the dialog goes away is recorded there, however it was closed.
#include <QWidget>
#include <string>

#include "framework/CDialog.h"

class QComboBox;

namespace linkrake {

class COpenUrlDlg : public CDialog {
 public:
  explicit COpenUrlDlg(QWidget* parent = nullptr);

  // Records `address` as the latest recent address, as closing the dialog does; a store that
  // cannot be written is reported.
  static void RecordRecentUrl(const std::string& address);

  // The combo box's text when the window went away; empty until then.
  const std::string& ChosenUrl() const { return m_strChosenUrl; }

  // From the combo box: its edit text. Towards it: the first list item, from the top, that
  // begins with m_strUrl ignoring case is selected and shown; when none does (or m_strUrl is
  // empty) the edit text is set to m_strUrl.
  bool UpdateData(bool saveAndValidate = true) override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  std::string m_strChosenUrl;
  QComboBox* m_cbUrl;
  std::string m_strUrl;
};

}  // namespace linkrake
