#pragma once

#include <QString>

// A page script that selects the text of the page's first paragraph (in the
// engine's content wrapper when there is one) and answers its length.
inline const QString SelectFirstParagraphScript =
    QStringLiteral("(function(){var p=document.querySelector('#jov_content p')||document.querySelector('p');"
                   "var r=document.createRange();r.selectNodeContents(p);var s=getSelection();"
                   "s.removeAllRanges();s.addRange(r);return s.toString().length;})()");
