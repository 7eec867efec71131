// Button helpers the EPUB viewer controller's files share: the images of a
// button's four states, and the usual four states of a tool-bar image family.
#pragma once

#include "OrvelButton.h"

#include <QString>

namespace JOVePubViewControllerPrivate {

inline void setImages(OrvelButton *button, const QString &normal, const QString &pressed, const QString &hover,
                      const QString &focused)
{
    button->setNormalImageName(normal);
    button->setPressedImageName(pressed);
    button->setHoverImageName(hover);
    button->setFocusedImageName(focused);
}

// The usual four states of a tool-bar image family.
inline void setFamily(OrvelButton *button, const QString &base)
{
    setImages(button, base + QStringLiteral("_normal"), base + QStringLiteral("_click"),
              base + QStringLiteral("_rollover"), base + QStringLiteral("_focus"));
}

} // namespace JOVePubViewControllerPrivate
