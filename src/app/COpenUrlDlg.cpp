#include "app/COpenUrlDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "framework/DisplayText.h"
#include "framework/MessageBox.h"
#include "registry/CRegistryAccess.h"

namespace linkrake {

COpenUrlDlg::COpenUrlDlg(QWidget* parent)
    : CDialog(parent), m_cbUrl(new QComboBox(ClientArea())), m_strUrl("") {
  QWidget* client = ClientArea();
  m_cbUrl->setEditable(true);
  m_cbUrl->setInsertPolicy(QComboBox::NoInsert);
  m_cbUrl->setDuplicatesEnabled(true);
  // Completing what the user types would change the address behind the user's back.
  m_cbUrl->setCompleter(nullptr);
  auto* ok = new QPushButton(QStringLiteral("OK"), client);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &COpenUrlDlg::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), client);
  connect(cancel, &QPushButton::clicked, this, &COpenUrlDlg::reject);
  auto* prompt = new QLabel(
      QStringLiteral("Enter URL location or select a previous location on the list:"), client);
  prompt->setBuddy(m_cbUrl);  // names the box for a screen reader
  Place({"Open URL...", 247, 63}, {{m_cbUrl, IDC_URL_COMBO, 7, 18, 233, 83},
                                   {ok, IDOK, 7, 42, 50, 14},
                                   {cancel, IDCANCEL, 190, 42, 50, 14},
                                   {prompt, IDC_STATIC, 7, 7, 233, 8}});
  // The table's height is the edit field and the dropped-down list together.
  const int listHeight = m_cbUrl->height() - m_cbUrl->sizeHint().height();
  m_cbUrl->setMaxVisibleItems(
      std::max(1, listHeight / std::max(1, m_cbUrl->fontMetrics().height())));
  m_cbUrl->resize(m_cbUrl->width(), m_cbUrl->sizeHint().height());
}

bool COpenUrlDlg::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strUrl = m_cbUrl->currentText().toUtf8().toStdString();
    return true;
  }
  const QString text = DisplayText(m_strUrl);
  // An empty text would match every item; it means "nothing chosen", not the first address.
  const int found = text.isEmpty() ? -1 : m_cbUrl->findText(text, Qt::MatchStartsWith);
  m_cbUrl->setCurrentIndex(found);
  m_cbUrl->setEditText(found < 0 ? text : m_cbUrl->itemText(found));
  return true;
}

bool COpenUrlDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRegistryAccess registry;
  for (const std::string& address : LoadRecentUrls(registry))
    m_cbUrl->addItem(DisplayText(address));
  // Adding the first item selected it; with none current, the user starts from an empty field.
  m_cbUrl->setCurrentIndex(-1);
  return true;
}

void COpenUrlDlg::OnDestroy() {
  CDialog::OnDestroy();
  UpdateData(true);
  m_strChosenUrl = m_strUrl;
  RecordRecentUrl(m_strUrl);
}

void COpenUrlDlg::RecordRecentUrl(const std::string& address) {
  CRegistryAccess registry;
  if (!SaveRecentUrl(registry, address))
    AfxMessageBox("Unable to put data in the registry.", BoxType(BoxButtons::Ok, BoxIcon::Error));
}

}  // namespace linkrake
