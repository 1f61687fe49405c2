// The file search form and request, shared by the content search, the quick
// launcher and the content rules. Import from here rather than the files.
export * from "./extCategories";
export * from "./queryText";
export * from "./searchForm";
export * from "./searchRequest";
