#include "app/views/kit/LinuxWording.hpp"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace zoetra::linuxWording {
namespace {

/// Whole phrases first: a longer phrase must come before any phrase inside it.
const std::pair<const char*, const char*> wordingTable[] = {
    {"Looking for agents on your Mac\u2026", "Looking for agents on this computer\u2026"},
    {"Ran a step on your Mac", "Ran a step on your computer"},
    {"On this Mac", "On this computer"},
    {"on your Mac", "on your computer"},
    {"Show in Finder", "Show in Folder"},
    {"Sign in in Terminal", "Sign in in a terminal"},
    {"System Settings", "Settings"},
};

/// The Mac's modifier symbols, in the order Linux writes the modifiers.
const std::pair<QChar, const char*> modifierNames[] = {
    {QChar(0x2303), "Ctrl"},  // ⌃ Control
    {QChar(0x2318), "Ctrl"},  // ⌘ Command
    {QChar(0x2325), "Alt"},   // ⌥ Option
    {QChar(0x21E7), "Shift"}, // ⇧ Shift
};

const std::pair<const char*, const char*> keyNames[] = {
    {"\u21A9", "Return"}, {"\u232B", "Backspace"}, {"\u2326", "Del"}, {"\u238B", "Esc"},
    {"\u2190", "Left"},   {"\u2192", "Right"},     {"\u2191", "Up"},  {"\u2193", "Down"},
    {"\u21E5", "Tab"},    {" ", "Space"},
};

bool isModifierSymbol(QChar character)
{
    for (const auto& [symbol, name] : modifierNames)
        if (symbol == character)
            return true;
    return false;
}

QString keyName(const QString& key)
{
    for (const auto& [symbol, name] : keyNames)
        if (key == QString::fromUtf8(symbol))
            return QString::fromLatin1(name);
    return key.toUpper();
}

} // namespace

QString shortcut(const QString& macShortcut)
{
    QStringList parts;
    for (const auto& [symbol, name] : modifierNames)
        if (macShortcut.contains(symbol) && !parts.contains(QString::fromLatin1(name)))
            parts << QString::fromLatin1(name);
    QString key = macShortcut;
    key.erase(std::remove_if(key.begin(), key.end(), isModifierSymbol), key.end());
    parts << keyName(key);
    return parts.join(QLatin1Char('+'));
}

QString text(const QString& macText)
{
    QString result = macText;
    for (const auto& [mac, replacement] : wordingTable)
        result.replace(QString::fromUtf8(mac), QString::fromUtf8(replacement));
    static const QRegularExpression shortcutInParentheses(
        QStringLiteral("\\(([\u2303\u2318\u2325\u21E7]+[^)]+)\\)"));
    QString rewritten;
    qsizetype copied = 0;
    for (auto matches = shortcutInParentheses.globalMatch(result); matches.hasNext();) {
        const auto match = matches.next();
        rewritten += result.mid(copied, match.capturedStart() - copied);
        rewritten += QLatin1Char('(') + shortcut(match.captured(1)) + QLatin1Char(')');
        copied = match.capturedEnd();
    }
    return rewritten + result.mid(copied);
}

} // namespace zoetra::linuxWording
