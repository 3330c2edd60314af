#pragma once

#include "app/views/kit/fonts/FontEntry.hpp"

#include <QString>

// The naming rules of font values, without touching any file:
//
//   fontNaming::isFontPath("assets/fonts/Brand.TTF");            // true
//   fontNaming::faceFromFileName("Playfair_Display-Bold.otf");    // {"Playfair Display", "Bold"}
//   fontNaming::readableFileName("assets/Playfair_Display-Bold.ttf"); // "Playfair Display-Bold"
namespace zoetra::fontNaming {

/// A family as the font database lists it, without the foundry it adds when
/// two foundries make one family: "C059 [UKWN]" is "C059".
QString withoutFoundry(const QString& family);

/// True when the value's extension, in lower case, is ttf, otf, woff or woff2.
bool isFontPath(const QString& value);

/// True for the styles that stand for a family's plain face: regular, book,
/// roman and normal, in any letter case.
bool isRegularStyle(const QString& style);

/// The family and style guessed from a font file's name when the file cannot
/// be read: the name without its extension split at "-", the first part
/// made readable as the family, the last part the style ("Regular" without a "-").
FontFace faceFromFileName(const QString& fileName);

/// A value's file name without its extension, made readable: "_" becomes a
/// blank and a blank goes between a lower-case and an upper-case letter. The
/// name is not cut at "-".
QString readableFileName(const QString& value);

} // namespace zoetra::fontNaming
