#pragma once

#include <QLineEdit>

namespace zoetra {

/// A one-line text field bound to a value that others may change: while the
/// field has focus the user's draft stays as typed (each edit is reported at
/// once); while it has none, it shows the latest value. Leaving the field
/// shows the value as the model last gave it.
///
///   auto* name = new DraftField;
///   connect(name, &DraftField::draftEdited, model, &Model::rename);
///   name->setValue(model.name());   // whenever the model changes
class DraftField : public QLineEdit {
    Q_OBJECT
public:
    explicit DraftField(QWidget* parent = nullptr);

    /// The model's value; shown at once unless the field has focus.
    void setValue(const QString& value);
    const QString& value() const { return value_; }

signals:
    /// The user changed the draft.
    void draftEdited(const QString& draft);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString value_;
};

} // namespace zoetra
