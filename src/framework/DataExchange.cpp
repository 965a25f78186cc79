/*
 * Copies values between a dialog's members and the controls found by id, in the direction the
 * CDataExchange fixes. A missing control, or one of the wrong type, marks the exchange failed and
 * leaves the member unchanged.
 */
#include "framework/DataExchange.h"

#include <QComboBox>
#include <QDebug>

#include "framework/ControlProperties.h"
#include "framework/DisplayText.h"

namespace linkrake {

void CDataExchange::Fail(int id) {
  // Only the first failure is logged, while failedId_ ends up holding the id of the last one.
  if (!failed_)
    qWarning("data exchange: template %d has no usable control %d", dialog_->TemplateId(), id);
  failed_ = true;
  failedId_ = id;
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
  QWidget* control = dx.dialog_->GetDlgItem(id);
  if (!control) return dx.Fail(id);
  if (dx.saveAndValidate_)
    value = GetWindowText(control);
  else
    SetWindowText(control, value);
}

void DDX_CBString(CDataExchange& dx, int id, std::string& value) {
  auto* combo = dx.dialog_->GetDlgItem<QComboBox>(id);
  if (!combo) return dx.Fail(id);
  if (dx.saveAndValidate_) {
    value = combo->currentText().toUtf8().toStdString();
    return;
  }
  const QString text = DisplayText(value);
  // An empty text would match every item; it means "nothing chosen", not the first address.
  if (!text.isEmpty()) {
    for (int i = 0; i < combo->count(); ++i) {
      // Prefix match from the top: with the items "Example.org" and "ex.net", the value "ex"
      // selects "Example.org".
      if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
        combo->setCurrentIndex(i);
        if (combo->isEditable()) combo->setEditText(combo->itemText(i));
        return;
      }
    }
  }
  // Clearing the selection keeps an unmatched text from being shown as if it were one of the
  // items.
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

}  // namespace linkrake
