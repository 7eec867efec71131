#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>

#include <memory>

// One set of reading settings: a book's own or the global one.
class KAVOENGINE_EXPORT JOVePubConfig {
public:
    // Every property is plain, so a member-wise copy is the copy through the setters.
    std::shared_ptr<JOVePubConfig> copy() const { return std::make_shared<JOVePubConfig>(*this); }

    JOV_PROPERTY(bool, UseGlobalConfig, setUseGlobalConfig)
    JOV_PROPERTY(bool, KeepBookStyle, setKeepBookStyle)
    JOV_PROPERTY(QString, Font, setFont)
    JOV_PROPERTY(QString, FontPath, setFontPath)
    JOV_PROPERTY(QString, FontWeight, setFontWeight)
    JOV_PROPERTY(QString, FontColor, setFontColor)
    JOV_PROPERTY(QString, BackColor, setBackColor)
    JOV_PROPERTY(int, FontSize, setFontSize)
    JOV_PROPERTY(int, TextAlign, setTextAlign)
    JOV_PROPERTY(int, PagingEffect, setPagingEffect)
    JOV_PROPERTY(float, LineHeight, setLineHeight)
    JOV_PROPERTY(float, LeftRightMargin, setLeftRightMargin)
    JOV_PROPERTY(float, TopBottomMargin, setTopBottomMargin)
    JOV_PROPERTY(float, ParagraphMargin, setParagraphMargin)
    JOV_PROPERTY(float, ParagraphIndent, setParagraphIndent)
};
