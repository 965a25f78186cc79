#include "about/CAboutDlg.h"

#include <QPushButton>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "product/Product.h"
#include "res/Icons.h"

namespace linkrake {

CAboutDlg::CAboutDlg() : CDialog(nullptr), m_link(ClientArea()) {
  QWidget* client = ClientArea();
  auto* version = new QLabel(QStringLiteral("Linkrake Version 2.2"), client);
  m_link.setText(QString::fromUtf8(kMakerSite));
  auto* ok = new QPushButton(QStringLiteral("OK"), client);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
  auto* icon = new QLabel(client);
  icon->setPixmap(LoadIconPixmap(IDR_MAINFRAME));
  icon->setAccessibleName(DisplayText(AppName()));
  // The link is a stop of Tab after OK (a static text is none), so the keyboard reaches it.
  Place({"About Linkrake", 235, 55}, {{version, IDC_STATIC, 40, 10, 119, 8},
                                      {&m_link, IDC_LINK, 40, 25, 119, 8},
                                      {ok, IDOK, 178, 7, 50, 14},
                                      {icon, IDC_STATIC, 14, 13, 20, 20}});
}

void ShowAboutBox() {
  CAboutDlg about;
  about.DoModal();
}

}  // namespace linkrake
