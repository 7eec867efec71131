/*
 * Catches Return and Enter with an event filter on the line edit and runs a callback instead;
 * other events pass through.
 */
#include "FieldReturn.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class ReturnKeeper : public QObject {
public:
    ReturnKeeper(QLineEdit *field, std::function<void()> pressed)
        : QObject(field)
        , m_pressed(std::move(pressed))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_pressed();
                // The line edit never sees the key either, so it emits no returnPressed.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pressed;
};

} // namespace

void FieldReturn::keep(QLineEdit *field, std::function<void()> pressed)
{
    // The field owns the filter and deletes it.
    new ReturnKeeper(field, std::move(pressed));
}
