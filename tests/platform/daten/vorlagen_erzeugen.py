#!/usr/bin/env python3
"""Writes the small letter templates that tst_textverarbeitung fills.

Run once from this folder; the results are checked in:
  brief.docx  placeholder split over three runs, a table, a text box, header
              and footer, a text form field "Kunde", a check box "Haken" and a
              content control "Vertreter"
  brief.odt   the same placeholders in spans, a table, header and footer in
              styles.xml, an input field and a text form field "Kunde" and a
              user field "Vertreter"
  brief.rtf   a placeholder in rich text
  fremd.*     the same with other namespace prefixes in the main part
"""
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"'
KOPF = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'


def p(*laeufe):
    return '<w:p>' + ''.join(laeufe) + '</w:p>'


def r(text, fett=False):
    rpr = '<w:rPr><w:b/></w:rPr>' if fett else ''
    return f'<w:r>{rpr}<w:t xml:space="preserve">{text}</w:t></w:r>'


KOERPER = ''.join([
    # "#AName" over three runs, the middle one bold
    p(r('Sehr geehrte '), r('#A'), r('Na', fett=True), r('me'), r(',')),
    p(r('#AName und #aname und #ANameX und x#AName und #AName_1 und (#AName)')),
    '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/>'
    '<w:gridCol w:w="3000"/></w:tblGrid><w:tr>'
    '<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + p(r('#APlz')) + '</w:tc>'
    '<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>' + p(r('#AOrt')) + '</w:tc>'
    '</w:tr></w:tbl>',
    # a text box
    p('<w:r><w:pict><v:shape id="Kasten" style="width:200pt;height:40pt"><v:textbox><w:txbxContent>'
      + p(r('Kasten: #AOrt')) + '</w:txbxContent></v:textbox></v:shape></w:pict></w:r>'),
    # a legacy text form field
    p(r('Kunde: '),
      '<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="Kunde"/><w:enabled/>'
      '<w:calcOnExit w:val="0"/><w:textInput/></w:ffData></w:fldChar></w:r>',
      '<w:r><w:instrText xml:space="preserve"> FORMTEXT </w:instrText></w:r>',
      '<w:r><w:fldChar w:fldCharType="separate"/></w:r>',
      '<w:r><w:t>\u2002\u2002\u2002\u2002\u2002</w:t></w:r>',
      '<w:r><w:fldChar w:fldCharType="end"/></w:r>'),
    # a content control with its placeholder text showing
    p(r('Vertreter: '),
      '<w:sdt><w:sdtPr><w:alias w:val="Vertreter"/><w:tag w:val="vertreter"/><w:showingPlcHdr/>'
      '</w:sdtPr><w:sdtContent><w:r><w:rPr><w:rStyle w:val="PlaceholderText"/></w:rPr>'
      '<w:t>Klicken Sie hier.</w:t></w:r></w:sdtContent></w:sdt>'),
    # a check box form field: not a text field
    p(r('Haken: '),
      '<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="Haken"/><w:enabled/>'
      '<w:checkBox><w:sizeAuto/><w:default w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>',
      '<w:r><w:instrText xml:space="preserve"> FORMCHECKBOX </w:instrText></w:r>',
      '<w:r><w:fldChar w:fldCharType="end"/></w:r>',
      # and a check box content control of the same name
      '<w:sdt><w:sdtPr><w:tag w:val="Haken"/><w14:checkbox><w14:checked w14:val="0"/></w14:checkbox>'
      '</w:sdtPr><w:sdtContent><w:r><w:t>\u2610</w:t></w:r></w:sdtContent></w:sdt>'),
    p(r('Ort: #AOrt')),
    '<w:sectPr><w:headerReference w:type="default" r:id="rIdKopf"/>'
    '<w:footerReference w:type="default" r:id="rIdFuss"/></w:sectPr>',
])

DOCX = {
    '[Content_Types].xml': KOPF +
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Default Extension="png" ContentType="image/png"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
    '<Override PartName="/word/header1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"/>'
    '<Override PartName="/word/footer1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>'
    '</Types>',
    '_rels/.rels': KOPF +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'officeDocument" Target="word/document.xml"/></Relationships>',
    'word/_rels/document.xml.rels': KOPF +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rIdKopf" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'header" Target="header1.xml"/>'
    '<Relationship Id="rIdFuss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'footer" Target="footer1.xml"/></Relationships>',
    'word/document.xml': KOPF + f'<w:document {W}><w:body>{KOERPER}</w:body></w:document>',
    'word/header1.xml': KOPF + f'<w:hdr {W}>' + p(r('Kopf für #AName')) + '</w:hdr>',
    'word/footer1.xml': KOPF + f'<w:ftr {W}>' + p(r('PLZ #aplz')) + '</w:ftr>',
    'word/media/bild.png': bytes(range(256)) * 4,
}

T = 'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" ' \
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" ' \
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" ' \
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" ' \
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" ' \
    'xmlns:field="urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0" office:version="1.2"'

ODT = {
    'mimetype': 'application/vnd.oasis.opendocument.text',
    'META-INF/manifest.xml': '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
    'manifest:version="1.2">'
    '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>'
    '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
    '<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>'
    '<manifest:file-entry manifest:full-path="Pictures/bild.png" manifest:media-type="image/png"/>'
    '</manifest:manifest>',
    'content.xml': '<?xml version="1.0" encoding="UTF-8"?>\n'
    f'<office:document-content {T}><office:automatic-styles>'
    '<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/>'
    '</style:style></office:automatic-styles><office:body><office:text>'
    '<text:user-field-decls><text:user-field-decl office:value-type="string" office:string-value="" '
    'text:name="Vertreter"/></text:user-field-decls>'
    '<text:p>Sehr geehrte <text:span text:style-name="T1">#A</text:span>Na<text:span>me</text:span>,</text:p>'
    '<text:p>#AName und #aname und #ANameX und x#AName und #AName_1 und (#AName)</text:p>'
    '<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/><table:table-row>'
    '<table:table-cell office:value-type="string"><text:p>#APlz</text:p></table:table-cell>'
    '<table:table-cell office:value-type="string"><text:p>#AOrt</text:p></table:table-cell>'
    '</table:table-row></table:table>'
    '<text:p>Kunde: <text:text-input text:description="Kunde">?</text:text-input></text:p>'
    '<text:p>Auftrag: <field:fieldmark-start text:name="Kunde" '
    'field:type="vnd.oasis.opendocument.field.FORMTEXT"/><field:fieldmark-separator/>alt'
    '<field:fieldmark-end/></text:p>'
    '<text:p>Vertreter: <text:user-field-get text:name="Vertreter"></text:user-field-get></text:p>'
    '<text:p>Ort: #AOrt</text:p>'
    '</office:text></office:body></office:document-content>',
    'styles.xml': '<?xml version="1.0" encoding="UTF-8"?>\n'
    f'<office:document-styles {T}><office:automatic-styles>'
    '<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" '
    'fo:page-height="29.7cm"/><style:header-style/><style:footer-style/></style:page-layout>'
    '</office:automatic-styles><office:master-styles>'
    '<style:master-page style:name="Standard" style:page-layout-name="pm1">'
    '<style:header><text:p>Kopf für #AName</text:p></style:header>'
    '<style:footer><text:p>PLZ #aplz</text:p></style:footer>'
    '</style:master-page></office:master-styles></office:document-styles>',
    'Pictures/bild.png': bytes(range(256)) * 4,
}

RTF = r'''{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Times New Roman;}}
\pard Sehr geehrte #AName,\par
\pard Ihr Ort: #AOrt\par
}
'''


def schreiben(name, eintraege):
    with zipfile.ZipFile(name, 'w') as z:
        for pfad, inhalt in eintraege.items():
            info = zipfile.ZipInfo(pfad, date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_STORED if pfad == 'mimetype' else zipfile.ZIP_DEFLATED
            z.writestr(info, inhalt.encode('utf-8') if isinstance(inhalt, str) else inhalt)




def fremde_praefixe(xml, praefixe):
    """The same XML with other prefixes, as some XML libraries write it."""
    for alt, neu in praefixe:
        for vorher in ('<', '</', ' '):
            xml = xml.replace(vorher + alt + ':', vorher + neu + ':')
        xml = xml.replace('xmlns:' + alt + '=', 'xmlns:' + neu + '=')
    return xml


schreiben('brief.docx', DOCX)
schreiben('brief.odt', ODT)
# the main parts with prefixes "ns0", "ns1", ... instead of the usual ones
schreiben('fremd.docx', dict(DOCX, **{'word/document.xml': fremde_praefixe(DOCX['word/document.xml'], [('w', 'ns0')])}))
schreiben('fremd.odt', dict(ODT, **{'content.xml': fremde_praefixe(
    ODT['content.xml'], [('office', 'ns0'), ('text', 'ns1'), ('field', 'ns2')])}))
with open('brief.rtf', 'w', encoding='ascii', newline='\n') as f:
    f.write(RTF)
