/*
 * Gives the library screen's source files common ways to name button pictures, to make header
 * buttons and to get books out of purchase records. The functions keep no state of their own and
 * are inline, so several source files can include them without duplicate definitions.
 */
#pragma once

// The library screen's small helpers, shared by the files that implement it.
#include "ColorPalette.h"
#include "CoreBookInfo.h"
#include "Localized.h"
#include "OrvelButton.h"

#include <QList>
#include <QString>

#include <memory>

namespace MyLibraryViewControllerParts {

inline const QString kCheckAllOn = QStringLiteral("menu_button_detailbookshelf_checkbox_checkall_on");
inline const QString kCheckAllOff = QStringLiteral("menu_button_detailbookshelf_checkbox_checkall_off");

// The four state pictures differ only in their suffix: the stem gnb_button_closeoverlay gives
// gnb_button_closeoverlay_normal, _click, _rollover and _focus. A new stem needs pictures under
// all four names.
inline void setPictures(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

// Gives null when the record is null or is not a book, so callers must check; otherwise the result
// shares ownership with the record.
inline std::shared_ptr<CoreBookInfo> asBook(const std::shared_ptr<CorePurchaseInfo> &info)
{
    return std::dynamic_pointer_cast<CoreBookInfo>(info);
}

// Keeps the set's order but leaves out entries that are not books, so the list can be shorter than
// setEbookList or empty.
inline QList<std::shared_ptr<CoreBookInfo>> volumesOf(const CoreBookInfo &set)
{
    QList<std::shared_ptr<CoreBookInfo>> list;
    for (const auto &volume : set.setEbookList)
        if (auto book = asBook(volume))
            list.append(book);
    return list;
}

inline OrvelButton *headButton(QWidget *parent, const char *name, const QString &title = QString())
{
    auto *button = new OrvelButton(parent);
    button->setObjectName(QLatin1String(name));
    // Without a title the button is left to its pictures.
    if (!title.isEmpty())
        button->setAttributedTitle(title, colorWithHexValue(0xCFD9E3, 1.0));
    return button;
}

// An icon-only button says what it does when the pointer rests on it.
inline void setTip(QWidget *button, const char *key)
{
    button->setToolTip(Localized::string(QLatin1String(key)));
}

} // namespace MyLibraryViewControllerParts
