// Extension categories of the file search. The lists are sent to the server
// in exactly this order, and a stored `ext` list is matched back to the first
// category with the same members, so neither order may change.

const rarVolumes = Array.from({ length: 30 }, (_, i) => `r${String(i).padStart(2, "0")}`);

/** Splits a blank-separated list; the lists stay readable one category per line. */
const list = (text: string): readonly string[] => text.split(" ");

export const EXT_CATEGORIES = {
  audio: list(
    "aac ac3 adt adts aif aifc aiff amr ape au cda dts ec3 fla flac lpcm m1a m2a m3u m3u8 m4a m4b m4p mid midi mka mp2 mp3 mpa mpc oga ogg opus ra rmi snd wav wax weba wma",
  ),
  compressed: [...list("7z ace arj bz2 cab gz gzip jar"), ...rarVolumes, ...list("rar tar tgz z zip")],
  document: list(
    "asm c cc chm cpp cs css csv cxx doc docm docx dot dotm dotx efu epub h hpp htm html hxx ini java js json lua md mht mhtml mobi odp ods odt pdf php pl potm potx ppam pps ppsm ppsx ppt pptm pptx ps1 xml pssc pub py rtf sldx sql tsv txt vb vsd wpd wps wri xlam xls xlsb xlsm xlsx xltm xltx xsl",
  ),
  executable: list("bat cmd exe msi msp msu ps1 scr vbs"),
  image: list(
    "ani apng avif avifs bmp bpg cur dds gif heic heics heif heifs hif ico jfi jfif jif jpe jpeg jpg jxl jxr pcx png psb psd svg tga tif tiff wdp webp wmf",
  ),
  video: list(
    "3g2 3gp 3gp2 3gpp amv asf asx avi bdmv bik d2v divx drc dsa dsm dss dsv evo f4v flc fli flic flv hdmov ifo ivf m1v m2p m2t m2ts m2v m4v mkv mod mov mp2v mp4 mp4v mpe mpeg mpg mpls mpv2 mpv4 mts ogm ogv ogx pss pva qt ram ratdvd rm rmm rmvb roq rpm smil smk swf tod tp tpr ts tts uvu vob vp6 webm wm wmp wmv wmx wvx",
  ),
} as const satisfies Record<string, readonly string[]>;

export type ExtCategoryName = keyof typeof EXT_CATEGORIES;

/** The categories in the order the choice lists them and matching tries them. */
export const EXT_CATEGORY_ORDER: readonly ExtCategoryName[] = [
  "audio",
  "compressed",
  "document",
  "executable",
  "image",
  "video",
];

/** The choice's entries: fixed labels in every language, then "custom" (translated by the caller). */
export const EXT_CATEGORY_LABELS: Record<ExtCategoryName, string> = {
  audio: "Audio",
  compressed: "Compressed",
  document: "Document",
  executable: "Executable",
  image: "Image",
  video: "Video",
};

export function isExtCategoryName(value: string): value is ExtCategoryName {
  return Object.prototype.hasOwnProperty.call(EXT_CATEGORIES, value);
}

/** The first category whose list has exactly the members of `exts` (order ignored), or null. */
export function categoryOfExtensions(exts: readonly string[]): ExtCategoryName | null {
  for (const name of EXT_CATEGORY_ORDER) {
    const members = new Set<string>(EXT_CATEGORIES[name]);
    if (EXT_CATEGORIES[name].length === exts.length && exts.every((e) => members.has(e))) return name;
  }
  return null;
}
