/*
 * Assembles Gemini's text prompt in two parts: a base text, then a fixed response-format section
 * whose keys match those BuildSchema declares. BasePrompt takes the base text from the document
 * type's file, else the field set's kind file, else the built-in DefaultPrompt. It replaces
 * "{RODZAJ}" last, so user files get the type label too. BuildPrompt then adds a scope paragraph
 * chosen by wholePage and GroupD, the per-field key list from AiFieldsFor, and the region-box keys
 * when they are asked for.
 */
#include "ai/AiPrompt.h"

#include "ai/AiFields.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The literals hold Polish letters in UTF-8, so they are converted explicitly rather than through
// the Latin-1 paths.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Its two paragraphs are separated by a blank line. "{RODZAJ}" is left in place for BasePrompt to
// fill.
QString CommonBeginning() {
    return U(R"T(Jesteś doświadczonym indeksującym dawne księgi metrykalne, akta stanu cywilnego i inne dokumenty z ziem polskich (teksty po polsku, łacinie, rosyjsku i niemiecku, często pisane odręcznie). Na obrazie jest fragment skanu: {RODZAJ}. Odczytaj z niego dane do indeksu.)T") +
           kCrLf + kCrLf +
           U(R"T(Imiona i nazwiska przepisuj w takiej formie, w jakiej wystąpiły w dokumencie: z tą samą pisownią i w tym samym języku, bez tłumaczenia na polski i bez poprawiania - zmień jedynie przypadek na mianownik (np. Joannis -> Joannes, Catharinae -> Catharina, Kowalskiego -> Kowalski, Kowalskiej -> Kowalska). Tekst pisany cyrylicą transliteruj litera po literze na alfabet łaciński.)T");
}

// GroupD, and any value not matched in the switch, gets the general-document paragraph after the
// switch.
QString SetParagraph(FieldGroup group) {
    switch (group) {
    case GroupA:
        return U(
            R"T(Dziecko: tylko imiona, bez nazwiska. Matka: imiona i nazwisko rodowe (panieńskie). Inne osoby: chrzestni, zgłaszający, świadkowie, akuszerka - w opisie rola, np. "chrzestny", "świadek". Komentarz: krótko miejscowość i data urodzenia oraz ważne uwagi (np. dziecko nieślubne, bliźnięta, adnotacje na marginesie).)T");
    case GroupB:
        return U(
            R"T(Małżonek 1 to pan młody, małżonek 2 - panna młoda. Matki z nazwiskiem rodowym. Inne osoby: świadkowie (opis "świadek"), poprzedni małżonkowie (opis np. "pierwszy mąż panny młodej"). Komentarz: krótko miejscowość, data ślubu, stan cywilny (kawaler, panna, wdowiec, wdowa).)T");
    case GroupC:
        return U(
            R"T(Małżonek: mąż lub żona zmarłego (żyjący albo zmarły). Matka zmarłego z nazwiskiem rodowym. Inne osoby: zgłaszający, świadkowie, pozostali członkowie rodziny - w opisie rola. Komentarz: krótko miejscowość, data zgonu, przyczyna śmierci, jeśli jest podana.)T");
    case GroupREG:
        return U(
            R"T(Osoba: zameldowany lub wymeldowany. Matka z nazwiskiem rodowym. Inne osoby: członkowie rodziny zapisani razem z nią - w opisie pokrewieństwo, np. "żona", "syn". Komentarz: krótko adres lub miejscowość, data zameldowania lub wymeldowania, zawód.)T");
    case GroupD:
        break;
    }
    return U(
        R"T(To dokument dowolnego rodzaju, np. pamiętnik, list, wspomnienia, spis. Wypisz wszystkie osoby wymienione z imienia lub nazwiska. Dla każdej podaj imiona, nazwisko, krótki opis (kim jest i co o niej napisano - kilka do kilkunastu słów) oraz datę związaną z tą osobą, jeśli jest w tekście. Komentarz: streszczenie fragmentu w 1-2 zdaniach.)T");
}

// Blank: nothing but white space (blanks, tabs, line breaks). A file holding only empty lines
// says as little as one holding only blanks.
bool IsBlank(const QString& text) {
    // trimmed() drops white space at both ends, so a text made only of white space becomes empty.
    return text.trimmed().isEmpty();
}

// A row outside DocTypes falls back to the type with code kNoTypeCode. For example, -1 gives that
// type, so its code and label still name a file and fill "{RODZAJ}".
const DocType& TypeOfRow(int typeRow) {
    const QList<DocType>& types = DocTypes();
    if (typeRow >= 0 && typeRow < types.size()) return types.at(typeRow);
    return types.at(DocTypeRow(QString::fromLatin1(kNoTypeCode)));
}

// An empty folder yields the bare name, which Qt resolves against the current directory.
QString FilePath(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace

// A single CR LF separates the beginning from the set paragraph, unlike the blank line inside
// CommonBeginning.
QString DefaultPrompt(FieldGroup group) {
    return CommonBeginning() + kCrLf + SetParagraph(group);
}

QString ReadPromptFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // A read error and a zero-byte file both give an empty result, which BasePrompt treats as "no
    // file".
    if (f.error() != QFileDevice::NoError || bytes.isEmpty()) return {};
    // A file holding only the three mark bytes decodes to an empty string and so also counts as
    // absent.
    if (bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    // The decoder is stateless and handles the whole buffer at once. Invalid byte sequences turn
    // into U+FFFD, which the next test looks for.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Any replacement character sends the original bytes through FromAnsi instead.
    if (text.contains(QChar::ReplacementCharacter)) return FromAnsi(bytes);
    return text;
}

QString BasePrompt(int typeRow, FieldGroup group, const QString& folder) {
    const DocType& type = TypeOfRow(typeRow);
    QString text = ReadPromptFile(FilePath(folder, type.code + QStringLiteral(".txt")));
    // The test is for blank, not merely empty, so a file of only spaces or line breaks falls
    // through to the next source.
    if (IsBlank(text))
        text = ReadPromptFile(FilePath(folder, PromptKindName(group) + QStringLiteral(".txt")));
    if (IsBlank(text)) text = DefaultPrompt(group);
    // Replacement happens after the source is chosen, so all three sources get the type's label.
    text.replace(QStringLiteral("{RODZAJ}"), type.label);
    return text;
}

QString BuildPrompt(int typeRow, FieldGroup group, bool wholePage, bool regionBoxes, const QString& folder) {
    const bool setD = group == GroupD;
    QString p = BasePrompt(typeRow, group, folder) + kCrLf + kCrLf;
    // Four scopes. A single read outside set D asks for only the complete act nearest the centre.
    // A whole page outside D asks for every act that starts on the page. A whole page in D is one
    // entry. A single read in D adds nothing here.
    if (!wholePage && !setD) {
        p +=
            U(R"T(Jeśli na obrazie jest kilka aktów, odczytaj tylko ten, który jest widoczny w całości i najbliżej środka obrazu.)T") +
            kCrLf + kCrLf;
    } else if (wholePage && !setD) {
        p +=
            U(R"T(Obraz to cały skan strony (ta zasada ma pierwszeństwo przed wcześniejszymi): odczytaj WSZYSTKIE akty, które zaczynają się na tej stronie, w kolejności zapisu (od góry; przy kilku kolumnach - najpierw lewa). Pomiń akt urwany na górze strony, rozpoczęty na poprzedniej stronie. Jeśli na stronie nie ma żadnego aktu, zwróć pustą listę.)T") +
            kCrLf + kCrLf;
    } else if (wholePage) {
        p += U(R"T(Obraz to cały skan jednej strony - potraktuj go jako jeden wpis.)T") + kCrLf + kCrLf;
    }
    p += QStringLiteral("FORMAT ODPOWIEDZI") + kCrLf;
    // The wording matches BuildSchema's shape: a bare object for a single read, and an "akty" list
    // for a whole page, with exactly one element in set D.
    if (!wholePage)
        p += U(R"T(Zwróć wyłącznie obiekt JSON z polami (wszystkie wartości to teksty):)T");
    else if (!setD)
        p += U(
            R"T(Zwróć wyłącznie obiekt JSON {"akty": [ ... ]}, w którym każdy akt ma pola (wszystkie wartości to teksty):)T");
    else
        p += U(
            R"T(Zwróć wyłącznie obiekt JSON {"akty": [ ... ]} z dokładnie jednym elementem listy, a w nim pola (wszystkie wartości to teksty):)T");
    p += kCrLf;
    // Fields appear in AiFieldsFor order, and each age field is followed directly by its
    // "_jednostka" line, as in the schema.
    for (const AiField& f : AiFieldsFor(group)) {
        p += QStringLiteral("- \"") + f.name + QStringLiteral("\": ") + f.description + kCrLf;
        if (f.HasAgeUnit())
            p +=
                QStringLiteral("- \"") + f.name +
                U(R"T(_jednostka": jednostka wieku: "lat", "miesięcy", "tygodni", "dni", "godzin", "minut" albo "rok urodzenia" (gdy zamiast wieku podano rok urodzenia; wtedy w polu wieku ten rok))T") +
                kCrLf;
    }
    // "rok" is not among the set's AI fields, so it is listed separately for every set.
    p += U(R"T(- "rok": rok sporządzenia dokumentu (4 cyfry))T") + kCrLf;
    // Only set D's persons also carry "data", matching the extra key BuildSchema adds for GroupD.
    if (!setD)
        p +=
            U(R"T(- "inne_osoby": lista pozostałych osób z dokumentu, każda jako {"imiona", "nazwisko", "opis"})T") +
            kCrLf;
    else
        p += U(R"T(- "inne_osoby": lista osób, każda jako {"imiona", "nazwisko", "opis", "data"})T") + kCrLf;
    // Boxes use a 0–1000 scale over the whole sent image. They are excluded for "komentarz" and
    // the age units, which is the same rule BuildSchema applies.
    if (regionBoxes) {
        p +=
            U(R"T(- dla każdego pola powyżej (oprócz "komentarz" i jednostek wieku) pole "<nazwa pola>_obszar" (np. "rok_obszar"): prostokąt na obrazie, w którym jest odczytany tekst, jako [ymin, xmin, ymax, xmax] w skali 0-1000 względem całego obrazu (0 - górna i lewa krawędź); dla pustych pól [])T") +
            kCrLf;
        p +=
            U(R"T(- w każdej osobie z "inne_osoby" pole "obszar": prostokąt obejmujący jej imię i nazwisko, w tym samym formacie)T") +
            kCrLf;
    }
    p += U(R"T(- "niepewne": lista nazw powyższych pól, których odczytu nie jesteś pewien)T") + kCrLf + kCrLf;
    p += U(
        R"T(Zasady: brak informacji albo tekst nieczytelny - pusty tekst "" (nie zgaduj, nie wpisuj "brak", "nieznany", "?"). Imiona i nazwiska w formie z dokumentu (pisownia i język bez zmian), w mianowniku, cyrylica transliterowana na alfabet łaciński. Kilka imion oddziel spacją. Nie dodawaj nic poza obiektem JSON.)T");
    return p;
}

} // namespace mero
