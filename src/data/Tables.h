#pragma once

#include "db/Field.h"

namespace tavisko {

// The tables' names, as the schema creates them.
namespace TableName {
inline const QString Users = QStringLiteral("Users");
inline const QString Tijdreg = QStringLiteral("Tijdreg");
inline const QString Tijdreglijn = QStringLiteral("Tijdreglijn");
inline const QString Categorie = QStringLiteral("Categorie");
inline const QString Default = QStringLiteral("Default");
inline const QString Parts = QStringLiteral("parts");
inline const QString Prikken = QStringLiteral("Prikken");
inline const QString Tijdreglijnhistoriek = QStringLiteral("Tijdreglijnhistoriek");
inline const QString Zegels = QStringLiteral("Zegels");
inline const QString Zegelrijen = QStringLiteral("Zegelrijen");
inline const QString Zegelkop = QStringLiteral("Zegelkop");
}

// The column names of each table, for every place in the program that reads or
// writes one, so that the compiler checks the spelling. Each is spelled exactly as
// the schema creates it: the server compares names without regard to case, the
// program's datasets do not rely on that.
namespace UsersField {
inline const QString Id = QStringLiteral("Id");
inline const QString Naam = QStringLiteral("Naam");
inline const QString Aanwezig = QStringLiteral("Aanwezig");
inline const QString Paswoord = QStringLiteral("Paswoord");
inline const QString CatId = QStringLiteral("CatId");
inline const QString Status = QStringLiteral("Status");
inline const QString Start = QStringLiteral("Start");
inline const QString Stop = QStringLiteral("Stop");
inline const QString Artikelnummer = QStringLiteral("Artikelnummer");
inline const QString Projectnummer = QStringLiteral("Projectnummer");
inline const QString Projectnaam = QStringLiteral("Projectnaam");
inline const QString Foto = QStringLiteral("Foto");
inline const QString proj_groep_id = QStringLiteral("proj_groep_id");
inline const QString Omschrijving = QStringLiteral("Omschrijving");
inline const QString Werkbeurt = QStringLiteral("Werkbeurt");
inline const QString StartOffset = QStringLiteral("StartOffset");
// When the employee was put out of service; empty while he is in service.
inline const QString UitDienst = QStringLiteral("UitDienst");
// Raised with every change of the photo; empty before the first.
inline const QString Fotoversie = QStringLiteral("Fotoversie");
}

namespace TijdregField {
inline const QString id = QStringLiteral("id");
inline const QString Nummer = QStringLiteral("Nummer");
inline const QString Klantnummer = QStringLiteral("Klantnummer");
inline const QString Klantnaam = QStringLiteral("Klantnaam");
inline const QString Chassisnummer = QStringLiteral("Chassisnummer");
inline const QString Gesloten = QStringLiteral("Gesloten");
inline const QString Wagennummer = QStringLiteral("Wagennummer");
inline const QString Nummerplaat = QStringLiteral("Nummerplaat");
inline const QString Datum = QStringLiteral("Datum");
inline const QString Omschrijving = QStringLiteral("Omschrijving");
inline const QString Kostprijs = QStringLiteral("Kostprijs");
inline const QString Verkprijs = QStringLiteral("Verkprijs");
inline const QString Adres = QStringLiteral("Adres");
inline const QString Postcode = QStringLiteral("Postcode");
inline const QString Woonplaats = QStringLiteral("Woonplaats");
inline const QString Naampure = QStringLiteral("Naampure");
inline const QString proj_groep_id = QStringLiteral("proj_groep_id");
}

namespace TijdreglijnField {
inline const QString id = QStringLiteral("id");
inline const QString Ordernummer = QStringLiteral("Ordernummer");
inline const QString CatID = QStringLiteral("CatID");
inline const QString UserID = QStringLiteral("UserID");
inline const QString Usernaam = QStringLiteral("Usernaam");
inline const QString Klantnaam = QStringLiteral("Klantnaam");
inline const QString Chassisnummer = QStringLiteral("Chassisnummer");
inline const QString Start = QStringLiteral("Start");
inline const QString Stop = QStringLiteral("Stop");
inline const QString Artikelnummer = QStringLiteral("Artikelnummer");
inline const QString Tijd = QStringLiteral("Tijd");
inline const QString Tijd2 = QStringLiteral("Tijd2");
inline const QString Werkbeurt = QStringLiteral("Werkbeurt");
inline const QString StartOffset = QStringLiteral("StartOffset");
inline const QString StopOffset = QStringLiteral("StopOffset");
}

namespace CategorieField {
inline const QString Id = QStringLiteral("Id");
inline const QString Categorie = QStringLiteral("Categorie");
inline const QString Kostprijs = QStringLiteral("Kostprijs");
inline const QString Verkprijs = QStringLiteral("Verkprijs");
}

namespace DefaultField {
inline const QString Id = QStringLiteral("Id");
inline const QString Naam = QStringLiteral("Naam");
inline const QString Adres = QStringLiteral("Adres");
inline const QString Postcode = QStringLiteral("Postcode");
inline const QString Woonplaats = QStringLiteral("Woonplaats");
inline const QString Telefoon = QStringLiteral("Telefoon");
inline const QString Fax = QStringLiteral("Fax");
inline const QString Email = QStringLiteral("Email");
inline const QString Website = QStringLiteral("Website");
inline const QString Btw = QStringLiteral("Btw");
inline const QString Hr = QStringLiteral("Hr");
inline const QString Paswoordcheck = QStringLiteral("Paswoordcheck");
inline const QString Map = QStringLiteral("Map");
inline const QString EmailText = QStringLiteral("EmailText");
inline const QString Ordertext1 = QStringLiteral("Ordertext1");
inline const QString Ordertext2 = QStringLiteral("Ordertext2");
inline const QString AantalKassabon = QStringLiteral("AantalKassabon");
inline const QString EmailOnderwerp = QStringLiteral("EmailOnderwerp");
inline const QString EmailMemo = QStringLiteral("EmailMemo");
inline const QString Vervaldagen = QStringLiteral("Vervaldagen");
inline const QString Printlijntotaal = QStringLiteral("Printlijntotaal");
inline const QString Printkopgegevens = QStringLiteral("Printkopgegevens");
inline const QString A1_15 = QStringLiteral("A1_15");
inline const QString A1_30 = QStringLiteral("A1_30");
inline const QString A1_50 = QStringLiteral("A1_50");
inline const QString A2_50 = QStringLiteral("A2_50");
inline const QString A3_50 = QStringLiteral("A3_50");
inline const QString A4_50 = QStringLiteral("A4_50");
inline const QString A5_50 = QStringLiteral("A5_50");
inline const QString I2 = QStringLiteral("I2");
inline const QString I3 = QStringLiteral("I3");
inline const QString I4 = QStringLiteral("I4");
inline const QString I5 = QStringLiteral("I5");
inline const QString I1 = QStringLiteral("I1");
inline const QString N1 = QStringLiteral("N1");
inline const QString N2 = QStringLiteral("N2");
inline const QString N3 = QStringLiteral("N3");
inline const QString N4 = QStringLiteral("N4");
inline const QString N5 = QStringLiteral("N5");
inline const QString Banknummer1 = QStringLiteral("Banknummer1");
inline const QString Banknummer2 = QStringLiteral("Banknummer2");
inline const QString Handelsregister = QStringLiteral("Handelsregister");
inline const QString Download = QStringLiteral("Download");
inline const QString AantalWerkfiches = QStringLiteral("AantalWerkfiches");
inline const QString InterneWerken = QStringLiteral("InterneWerken");
inline const QString ProjectKlaar = QStringLiteral("ProjectKlaar");
inline const QString Paswoordhash = QStringLiteral("Paswoordhash");
// How many years time lines and their history are kept; empty: five.
inline const QString Bewaarjaren = QStringLiteral("Bewaarjaren");
}

namespace PartsField {
inline const QString nummer = QStringLiteral("nummer");
inline const QString omschrijving = QStringLiteral("omschrijving");
inline const QString verkoopprijs = QStringLiteral("verkoopprijs");
inline const QString aankoopprijs = QStringLiteral("aankoopprijs");
inline const QString lokatie = QStringLiteral("lokatie");
inline const QString instock = QStringLiteral("instock");
}

// The punches the floor applied or set aside (read by the office, written by the
// floor in its own statements).
namespace PrikkenField {
inline const QString Id = QStringLiteral("Id");
inline const QString Soort = QStringLiteral("Soort");
inline const QString UserID = QStringLiteral("UserID");
inline const QString Usernaam = QStringLiteral("Usernaam");
inline const QString Gedrukt = QStringLiteral("Gedrukt");
inline const QString GedruktOffset = QStringLiteral("GedruktOffset");
inline const QString Projectnummer = QStringLiteral("Projectnummer");
inline const QString Artikelnummer = QStringLiteral("Artikelnummer");
inline const QString Uitkomst = QStringLiteral("Uitkomst");
inline const QString Reden = QStringLiteral("Reden");
inline const QString Verwerkt = QStringLiteral("Verwerkt");
inline const QString Terminal = QStringLiteral("Terminal");
}

// Every change and delete of a time line, written by the server's triggers.
namespace TijdreglijnhistoriekField {
inline const QString Id = QStringLiteral("Id");
inline const QString LijnId = QStringLiteral("LijnId");
// "gewijzigd" or "verwijderd".
inline const QString Soort = QStringLiteral("Soort");
// JSON objects of the changed columns' values before and after; a delete has every
// column's old value and no new ones.
inline const QString Oud = QStringLiteral("Oud");
inline const QString Nieuw = QStringLiteral("Nieuw");
inline const QString Tijdstip = QStringLiteral("Tijdstip");
inline const QString Beheerder = QStringLiteral("Beheerder");
inline const QString Account = QStringLiteral("Account");
inline const QString Reden = QStringLiteral("Reden");
}

// The column the overviews list adds to each time line: "gecorrigeerd" when the line
// was changed after it was written, empty otherwise.
namespace ListField {
inline const QString Correctie = QStringLiteral("Correctie");
}

// The columns of the hours per employee over a period, summed from the time lines.
namespace OverzichtField {
inline const QString UserId = QStringLiteral("UserId");
inline const QString Usernaam = QStringLiteral("Usernaam");
inline const QString Dagtotaal = QStringLiteral("Dagtotaal");
}

// The declared columns of the six tables, in the order the schema creates them and
// its later versions add them.
FieldList usersFields();
FieldList tijdregFields();
FieldList tijdreglijnFields();
FieldList categorieFields();
FieldList defaultFields();
FieldList partsFields();

// Work status texts stored in Users.Status; only the exact text "True" is working.
inline const QString statusWorking = QStringLiteral("True");
inline const QString statusStopped = QStringLiteral("False");

} // namespace tavisko
