/*
 * Edits the user's name groups, which sit beside the built-in ones. A group is known by its key:
 * the sex, a TAB and its Polish form, or its first form when it has no Polish one. A user group
 * whose key matches a built-in group is an extension holding the identity form plus the forms the
 * user added, and it goes once nothing of its own is left. Every edit reports a GroupEdit, so the
 * caller can tell done from empty, existing, built-in or missing.
 */
#include "dict/NameGroupEditing.h"

#include "dict/DictEditing.h"
#include "dict/modDict.h"

#include <algorithm>

namespace mero {

namespace {

const NameGroup* BuiltInGroup(const QString& key) {
    for (const NameGroup& g : BuiltInNameGroups())
        if (NameGroupKey(g) == key) return &g;
    return nullptr;
}

int UserGroupIndex(const QList<NameGroup>& user, const QString& key) {
    for (int i = 0; i < user.size(); ++i)
        if (NameGroupKey(user[i]) == key) return i;
    return -1;
}

// Forms are equal on text and language; the note is not compared.
bool HoldsForm(const NameGroup& g, const NameForm& f) {
    return std::any_of(g.forms.cbegin(), g.forms.cend(),
                       [&](const NameForm& h) { return h.text == f.text && h.lang == f.lang; });
}

} // namespace

QString NameGroupKey(const NameGroup& g) {
    const QString polish = g.PolishForm();
    // E.g. sex "m" with Polish form "Jan" gives "m\tJan"; with no Polish form the first form's
    // text follows the TAB, and with no forms at all only "m\t" is left.
    return g.sex + QLatin1Char('\t') + (polish.isEmpty() && !g.forms.isEmpty() ? g.forms[0].text : polish);
}

QList<int> FilterNameGroups(const QList<NameGroup>& groups, const QString& filter, const QString& sex) {
    // The filter and each form are folded by FoldNameKey and compared as substrings; one matching
    // form keeps the group, and an empty sex keeps every sex.
    const QString key = FoldNameKey(filter.trimmed());
    QList<int> out;
    for (int i = 0; i < groups.size(); ++i) {
        const NameGroup& g = groups[i];
        if (!sex.isEmpty() && g.sex != sex) continue;
        if (!key.isEmpty() && std::none_of(g.forms.cbegin(), g.forms.cend(), [&](const NameForm& f) {
                return FoldNameKey(f.text).contains(key);
            }))
            continue;
        out.append(i);
    }
    return out;
}

QString NameGroupListText(const NameGroup& g) {
    QStringList others;
    const QString polish = g.PolishForm();
    for (const NameForm& f : g.forms) {
        // The Polish form leads the line, so it is not repeated among the others.
        if (f.text == polish && f.lang == u"pl") continue;
        const bool derivedCase = f.lang == u"la" && !f.note.isEmpty() && f.note != u"mianownik";
        const bool derivedSpelling = f.lang == u"ru" && f.note.isEmpty();
        // Latin forms noted with anything but "mianownik" are left off, as are Russian forms
        // without a note and texts already listed.
        if (derivedCase || derivedSpelling || others.contains(f.text)) continue;
        others.append(f.text);
    }
    QString line = (polish.isEmpty() ? NameGroupKey(g).section(QLatin1Char('\t'), 1) : polish) +
                   QStringLiteral(" (") + SexLabel(g.sex) + QStringLiteral(")");
    if (!others.isEmpty()) line += QStringLiteral(": ") + others.join(QStringLiteral(", "));
    return line;
}

QString NameFormListText(const NameForm& f, bool userForm) {
    QString line = f.text + QStringLiteral(" — ") + LangLabel(f.lang);
    if (!f.note.isEmpty()) line += QStringLiteral(", ") + f.note;
    if (userForm) line += QStringLiteral(" (dodana)");
    return line;
}

bool IsUserNameForm(const NameGroup& target, const NameForm& form) {
    const NameGroup* builtIn = BuiltInGroup(NameGroupKey(target));
    // When no built-in group has that key, every form counts as the user's.
    return !builtIn || !HoldsForm(*builtIn, form);
}

GroupEdit AddUserNameGroup(QList<NameGroup>& user, const QString& polish, const QString& sex) {
    const QString text = CleanDictWord(polish);
    if (text.isEmpty()) return GroupEdit::Empty;
    NameGroup g{NormalizeSex(sex), {{text, QStringLiteral("pl"), QString()}}};
    const QString key = NameGroupKey(g);
    // A key already taken by a built-in or user group is refused.
    if (BuiltInGroup(key) || UserGroupIndex(user, key) >= 0) return GroupEdit::Exists;
    user.append(g);
    return GroupEdit::Done;
}

GroupEdit AddUserNameForm(QList<NameGroup>& user, const NameGroup& target, const NameForm& form) {
    NameForm f = form;
    f.text = CleanDictWord(form.text);
    if (f.text.isEmpty()) return GroupEdit::Empty;
    // Checked before forms[0] is read below.
    if (target.forms.isEmpty()) return GroupEdit::NoGroup;
    f.lang = NormalizeLang(f.lang);
    if (f.lang.isEmpty()) f.lang = QStringLiteral("pl");
    // Any note passed in is replaced: only a Russian form in Cyrillic is noted "cyrylica".
    f.note = f.lang == u"ru" && IsCyrillic(f.text) ? QStringLiteral("cyrylica") : QString();
    if (HoldsForm(target, f)) return GroupEdit::Exists;
    const QString key = NameGroupKey(target);
    int i = UserGroupIndex(user, key);
    if (i < 0) {
        // The user's part of a built-in group: its sex and Polish form, then the new forms.
        NameGroup extension{target.sex, {}};
        const QString polish = target.PolishForm();
        if (!polish.isEmpty())
            extension.forms.append({polish, QStringLiteral("pl"), QString()});
        else
            extension.forms.append(target.forms[0]);
        user.append(extension);
        i = int(user.size() - 1);
    }
    AddFormToGroup(user[i], f);
    return GroupEdit::Done;
}

GroupEdit RemoveUserNameForm(QList<NameGroup>& user, const NameGroup& target, const NameForm& form) {
    // Forms of the built-in group are never removed.
    if (!IsUserNameForm(target, form)) return GroupEdit::BuiltIn;
    const QString key = NameGroupKey(target);
    const int i = UserGroupIndex(user, key);
    if (i < 0) return GroupEdit::NoGroup;
    NameGroup& g = user[i];
    const bool identity = form.lang == u"pl" ? form.text == g.PolishForm()
                                             : g.PolishForm().isEmpty() && form.text == g.forms[0].text;
    // Removing the identity form of a group that is only the user's removes the whole group.
    if (identity && !BuiltInGroup(key)) {
        user.removeAt(i);
        return GroupEdit::Done;
    }
    g.forms.removeIf([&](const NameForm& h) { return h.text == form.text && h.lang == form.lang; });
    // An extension of a built-in group with nothing of its own left goes.
    if (const NameGroup* builtIn = BuiltInGroup(key)) {
        if (std::all_of(g.forms.cbegin(), g.forms.cend(),
                        [&](const NameForm& h) { return HoldsForm(*builtIn, h); }))
            user.removeAt(i);
    }
    return GroupEdit::Done;
}

GroupEdit RemoveUserNameGroup(QList<NameGroup>& user, const NameGroup& target) {
    const int i = UserGroupIndex(user, NameGroupKey(target));
    // No user group of that key gives BuiltIn; for a built-in group this removes only the user's
    // extension.
    if (i < 0) return GroupEdit::BuiltIn;
    user.removeAt(i);
    return GroupEdit::Done;
}

} // namespace mero
