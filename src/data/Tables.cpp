/*
 * Describes the columns of each table as the program knows them: name, kind and, for a text, its
 * size. Each function builds a fresh list, in the table's column order, from small helpers that
 * each fill in one Field. Code such as Stints looks a column up in these lists by name and hands
 * its Field to valueForWrite, so that a written value takes its column's form; a name missing from
 * a list leaves the value as it is.
 */
#include "data/Tables.h"

namespace tavisko {

namespace {
// The key column the server numbers itself: size 0 and a fourth member set to true, which every
// other helper leaves at its default.
Field autoInc(const QString &name)
{
    return {name, FieldKind::AutoInc, 0, true};
}
Field integer(const QString &name)
{
    return {name, FieldKind::Integer};
}
Field smallInt(const QString &name)
{
    return {name, FieldKind::SmallInt};
}
Field floating(const QString &name)
{
    return {name, FieldKind::Float};
}
// The only helper that sets a size; the others leave it at Field's default, and autoInc sets 0.
Field text(const QString &name, int size)
{
    return {name, FieldKind::Text, size};
}
Field memo(const QString &name)
{
    return {name, FieldKind::Memo};
}
Field date(const QString &name)
{
    return {name, FieldKind::Date};
}
Field dateTime(const QString &name)
{
    return {name, FieldKind::DateTime};
}
Field blob(const QString &name)
{
    return {name, FieldKind::Blob};
}
}

FieldList usersFields()
{
    // Werkbeurt is 36 wide, the length of the identity Stints::newWerkbeurt makes: a UUID without
    // braces, 32 hexadecimal digits and four dashes. StartOffset holds the start's offset from UTC
    // in whole seconds.
    return {autoInc(UsersField::Id),
            text(UsersField::Naam, 25),
            text(UsersField::Aanwezig, 5),
            text(UsersField::Paswoord, 10),
            smallInt(UsersField::CatId),
            text(UsersField::Status, 5),
            dateTime(UsersField::Start),
            dateTime(UsersField::Stop),
            memo(UsersField::Artikelnummer),
            text(UsersField::Projectnummer, 25),
            text(UsersField::Projectnaam, 50),
            blob(UsersField::Foto),
            integer(UsersField::proj_groep_id),
            text(UsersField::Omschrijving, 50),
            text(UsersField::Werkbeurt, 36),
            integer(UsersField::StartOffset),
            dateTime(UsersField::UitDienst),
            integer(UsersField::Fotoversie)};
}

FieldList tijdregFields()
{
    return {autoInc(TijdregField::id),          text(TijdregField::Nummer, 15),        integer(TijdregField::Klantnummer),
            text(TijdregField::Klantnaam, 50),  text(TijdregField::Chassisnummer, 50), text(TijdregField::Gesloten, 5),
            integer(TijdregField::Wagennummer), text(TijdregField::Nummerplaat, 10),   date(TijdregField::Datum),
            memo(TijdregField::Omschrijving),   floating(TijdregField::Kostprijs),     floating(TijdregField::Verkprijs),
            text(TijdregField::Adres, 30),      text(TijdregField::Postcode, 8),       text(TijdregField::Woonplaats, 30),
            text(TijdregField::Naampure, 40),   integer(TijdregField::proj_groep_id)};
}

FieldList tijdreglijnFields()
{
    // The columns come in the same order as those of a time line's canonical form for seals, id
    // first and StopOffset last. Werkbeurt is 36 wide like the Users column that Stints::writeLine
    // copies into it.
    return {autoInc(TijdreglijnField::id),
            text(TijdreglijnField::Ordernummer, 15),
            smallInt(TijdreglijnField::CatID),
            integer(TijdreglijnField::UserID),
            text(TijdreglijnField::Usernaam, 30),
            text(TijdreglijnField::Klantnaam, 50),
            text(TijdreglijnField::Chassisnummer, 50),
            dateTime(TijdreglijnField::Start),
            dateTime(TijdreglijnField::Stop),
            memo(TijdreglijnField::Artikelnummer),
            floating(TijdreglijnField::Tijd),
            floating(TijdreglijnField::Tijd2),
            text(TijdreglijnField::Werkbeurt, 36),
            integer(TijdreglijnField::StartOffset),
            integer(TijdreglijnField::StopOffset)};
}

FieldList categorieFields()
{
    // The category's key is not an autoInc column, so it is made as a plain small integer and then
    // marked required on its own.
    Field id = smallInt(CategorieField::Id);
    id.required = true;
    return {id, text(CategorieField::Categorie, 30), floating(CategorieField::Kostprijs), floating(CategorieField::Verkprijs)};
}

FieldList defaultFields()
{
    // Paswoordhash is the widest text here at 255; EmailMemo, a memo, carries no size at all.
    return {autoInc(DefaultField::Id),
            text(DefaultField::Naam, 35),
            text(DefaultField::Adres, 50),
            text(DefaultField::Postcode, 8),
            text(DefaultField::Woonplaats, 50),
            text(DefaultField::Telefoon, 35),
            text(DefaultField::Fax, 35),
            text(DefaultField::Email, 50),
            text(DefaultField::Website, 50),
            text(DefaultField::Btw, 15),
            text(DefaultField::Hr, 10),
            smallInt(DefaultField::Paswoordcheck),
            text(DefaultField::Map, 100),
            text(DefaultField::EmailText, 250),
            text(DefaultField::Ordertext1, 250),
            text(DefaultField::Ordertext2, 250),
            smallInt(DefaultField::AantalKassabon),
            text(DefaultField::EmailOnderwerp, 30),
            memo(DefaultField::EmailMemo),
            smallInt(DefaultField::Vervaldagen),
            text(DefaultField::Printlijntotaal, 5),
            text(DefaultField::Printkopgegevens, 5),
            text(DefaultField::A1_15, 15),
            text(DefaultField::A1_30, 30),
            text(DefaultField::A1_50, 50),
            text(DefaultField::A2_50, 50),
            text(DefaultField::A3_50, 50),
            text(DefaultField::A4_50, 50),
            text(DefaultField::A5_50, 50),
            integer(DefaultField::I2),
            integer(DefaultField::I3),
            integer(DefaultField::I4),
            integer(DefaultField::I5),
            integer(DefaultField::I1),
            floating(DefaultField::N1),
            floating(DefaultField::N2),
            floating(DefaultField::N3),
            floating(DefaultField::N4),
            floating(DefaultField::N5),
            text(DefaultField::Banknummer1, 15),
            text(DefaultField::Banknummer2, 15),
            text(DefaultField::Handelsregister, 15),
            text(DefaultField::Download, 50),
            smallInt(DefaultField::AantalWerkfiches),
            smallInt(DefaultField::InterneWerken),
            text(DefaultField::ProjectKlaar, 5),
            text(DefaultField::Paswoordhash, 255),
            integer(DefaultField::Bewaarjaren)};
}

FieldList partsFields()
{
    // Parts has no autoInc column: its key is the text nummer, at most 20 wide, marked required in
    // the same way as the category's Id.
    Field nummer = text(PartsField::nummer, 20);
    nummer.required = true;
    return {nummer,
            text(PartsField::omschrijving, 35),
            floating(PartsField::verkoopprijs),
            floating(PartsField::aankoopprijs),
            text(PartsField::lokatie, 15),
            floating(PartsField::instock)};
}

} // namespace tavisko
