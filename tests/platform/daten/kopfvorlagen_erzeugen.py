#!/usr/bin/env python3
"""Writes letter templates with placeholders in their headers and footers,
made by LibreOffice: a flat OpenDocument text is written here and LibreOffice
headless converts it to .odt and .docx, so that the headers and footers are
LibreOffice's own.

Run once from this folder (needs soffice); the results are checked in:
  kopfzeile.odt, kopfzeile.docx  one page: header "Kopf für #AName", footer
                                 "Fuß an #AName in #AOrt"
  ersteseite.odt, ersteseite.docx  two pages: the first page's own page style
                                 (header "Briefkopf für #AName", footer "Erste
                                 Seite an #AName"), then the default page style
                                 (header "Folgeseite für #AName", footer "Fuß an
                                 #AName in #AOrt")
"""
import os
import subprocess
import sys
import tempfile

KOPF = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph" style:class="text"/>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"{erste}/>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
   <style:header-style><style:header-footer-properties fo:min-height="1cm"/></style:header-style>
   <style:footer-style><style:header-footer-properties fo:min-height="1cm"/></style:footer-style>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>{kopf} für #AName</text:p></style:header>
   <style:footer><text:p>Fuß an #AName in #AOrt</text:p></style:footer>
  </style:master-page>{ersteSeite}
 </office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="P1">Sehr geehrte Damen und Herren von #AName in #AOrt,</text:p>
{absaetze}   <text:p>Mit freundlichen Grüßen</text:p>
  </office:text>
 </office:body>
</office:document>
'''

ERSTE_SEITE = '''
  <style:master-page style:name="First_20_Page" style:display-name="First Page" style:page-layout-name="pm1"
   style:next-style-name="Standard">
   <style:header><text:p>Briefkopf für #AName</text:p></style:header>
   <style:footer><text:p>Erste Seite an #AName</text:p></style:footer>
  </style:master-page>'''


def absaetze(anzahl):
    return ''.join(f'   <text:p>Absatz {i + 1} des Briefs an #AName.</text:p>\n' for i in range(anzahl))


VORLAGEN = {
    'kopfzeile': KOPF.format(erste='', kopf='Kopf', ersteSeite='', absaetze=absaetze(3)),
    'ersteseite': KOPF.format(erste=' style:master-page-name="First_20_Page"', kopf='Folgeseite',
                              ersteSeite=ERSTE_SEITE, absaetze=absaetze(60)),
}


def main():
    soffice = sys.argv[1] if len(sys.argv) > 1 else 'soffice'
    hier = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as arbeit:
        profil = 'file://' + os.path.join(arbeit, 'profil')
        for name, text in VORLAGEN.items():
            fodt = os.path.join(arbeit, name + '.fodt')
            with open(fodt, 'w', encoding='utf-8') as f:
                f.write(text)
            for ziel in ('odt', 'docx'):
                subprocess.run([soffice, '-env:UserInstallation=' + profil, '--headless', '--convert-to', ziel,
                                '--outdir', hier, fodt], check=True, stdout=subprocess.DEVNULL)
    return 0


sys.exit(main())
