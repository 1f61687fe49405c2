export declare const RAN_GLOBAL: string;
export declare const BODY_TEXT: string;
export declare function payloadScript(sink: string, mark: string): string;
export declare function hostileDocx(sink: string, linkUrl: string): Uint8Array;
export declare function hostileXlsx(sink: string): Uint8Array;
export declare function hostilePptx(sink: string): Uint8Array;
export declare function hostilePdf(sink: string): Uint8Array;
export declare function hostileDocuments(sink: string, linkUrl: string): Record<string, Uint8Array>;
