// File contents for the fake content search: a few thousand documents in several languages, each
// one a file of the main corpus (so a file-search condition can select them by path), with text
// made up deterministically from per-language word lists.
import type { WireResultRow as ResultRow } from "../../src/app/api";
import { prng, type Corpus } from "./corpus";

export const CONTENT_DOCUMENT_COUNT = 3000;

const WORDS: Record<string, readonly string[]> = {
  en: [
    "report",
    "quarterly",
    "budget",
    "meeting",
    "invoice",
    "project",
    "schedule",
    "server",
    "backup",
    "customer",
    "contract",
    "release",
    "network",
    "summary",
    "draft",
    "review",
    "payment",
    "archive",
    "the",
    "and",
    "of",
    "for",
    "with",
    "planning",
    "update",
    "notes",
    "status",
    "annual",
  ],
  de: [
    "bericht",
    "haushalt",
    "besprechung",
    "rechnung",
    "projekt",
    "zeitplan",
    "sicherung",
    "kunde",
    "vertrag",
    "netzwerk",
    "zusammenfassung",
    "entwurf",
    "zahlung",
    "straße",
    "größe",
    "übersicht",
    "und",
    "der",
    "die",
    "das",
    "für",
    "mit",
  ],
  fr: [
    "rapport",
    "budget",
    "réunion",
    "facture",
    "projet",
    "calendrier",
    "sauvegarde",
    "client",
    "contrat",
    "réseau",
    "résumé",
    "brouillon",
    "paiement",
    "archive",
    "le",
    "la",
    "et",
    "pour",
    "avec",
    "été",
    "année",
  ],
  zh: [
    "报告",
    "季度",
    "预算",
    "会议",
    "发票",
    "项目",
    "计划",
    "服务器",
    "备份",
    "客户",
    "合同",
    "网络",
    "总结",
    "草稿",
    "审核",
    "付款",
    "归档",
    "文件",
    "数据",
    "年度",
  ],
  ru: [
    "отчёт",
    "бюджет",
    "встреча",
    "счёт",
    "проект",
    "график",
    "сервер",
    "клиент",
    "договор",
    "сеть",
    "итоги",
    "черновик",
    "оплата",
    "архив",
    "и",
    "для",
    "с",
  ],
};
const LANGUAGES = Object.keys(WORDS);

export interface ContentDocument {
  row: ResultRow;
  language: string;
  /** The words in order; the text is them joined by blanks. */
  words: string[];
  text: string;
}

/** Skewed towards the first words of a list, as real text is. */
function pickWord(list: readonly string[], random: () => number): string {
  return list[Math.floor(random() * random() * list.length)];
}

const cache = new WeakMap<Corpus, ContentDocument[]>();

/** The documents of a corpus: every n-th file of it, in corpus order. */
export function contentDocuments(corpus: Corpus, count = CONTENT_DOCUMENT_COUNT): ContentDocument[] {
  const known = cache.get(corpus);
  if (known) return known;
  const files = corpus.rows().filter((row) => !row.folder);
  const step = Math.max(1, Math.floor(files.length / count));
  const random = prng(424242);
  const documents: ContentDocument[] = [];
  for (let i = 0; i < files.length && documents.length < count; i += step) {
    const language = LANGUAGES[documents.length % LANGUAGES.length];
    const length = 20 + Math.floor(random() * 100);
    const words = Array.from({ length }, () => pickWord(WORDS[language], random));
    documents.push({ row: files[i], language, words, text: words.join(" ") });
  }
  cache.set(corpus, documents);
  return documents;
}
