#pragma once

#include "dict/NameGroups.h"

#include <QList>
#include <QString>

namespace mero {

// The steps of the editor's page of name groups. The page shows the built-in groups with the
// user's merged in and edits only the user's: a form added to a built-in group becomes a user
// group of the same sex and Polish form, which extends it; built-in forms are never removed.

// What identifies a group on the page: its sex and Polish form (its first form without one).
QString NameGroupKey(const NameGroup& g);

// The groups shown: those with a form that contains the filter (folded as forms are matched)
// and, with sex "m" or "k", of that sex. Indexes into `groups`, in order.
QList<int> FilterNameGroups(const QList<NameGroup>& groups, const QString& filter, const QString& sex);
// "Wojciech (męskie): Adalbertus, Albertus, Adalbert, Войцехъ" — nominatives only, no derived
// case forms, no derived spellings.
QString NameGroupListText(const NameGroup& g);
// "Adalberti — łacina, dopełniacz", with " (dodana)" for a form of the user's.
QString NameFormListText(const NameForm& f, bool userForm);

enum class GroupEdit { Done, Empty, Exists, NoGroup, BuiltIn };

// A new group of the user's whose Polish form is `polish`.
GroupEdit AddUserNameGroup(QList<NameGroup>& user, const QString& polish, const QString& sex);
// Adds a form to the group shown as `target`.
GroupEdit AddUserNameForm(QList<NameGroup>& user, const NameGroup& target, const NameForm& form);
// Removes a form the user added; a user group whose Polish form goes is removed whole.
GroupEdit RemoveUserNameForm(QList<NameGroup>& user, const NameGroup& target, const NameForm& form);
// Removes the user's group, or the user's forms of a built-in group.
GroupEdit RemoveUserNameGroup(QList<NameGroup>& user, const NameGroup& target);
// Whether the user added this form (it is in no built-in group of the same key).
bool IsUserNameForm(const NameGroup& target, const NameForm& form);

} // namespace mero
