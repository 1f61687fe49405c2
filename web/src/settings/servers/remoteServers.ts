// Remote servers as the signed-in server reports them, the add form's rows and the delete call's
// entries.
import type { RemoteServerToken, RemoteServerTokens } from "@/app/intake/remoteServers";

export type Protocol = 1 | 2 | 3;

/** Fixed labels in every language; 2 and 3 both read HTTPS and the server tells them apart. */
export const PROTOCOL_OPTIONS: readonly { value: Protocol; label: string }[] = [
  { value: 1, label: "HTTP (1)" },
  { value: 2, label: "HTTPS (2)" },
  { value: 3, label: "HTTPS (3)" },
];

export interface RemoteServerEntry {
  name: string;
  base_url: string;
  protocol: Protocol;
  username: string;
  password: string;
}

export type { RemoteServerToken, RemoteServerTokens };

export interface RemoteServerDetail {
  id: string;
  type: "baseUrl" | "protocol";
  value: string | number;
  isChild: true;
}

export interface RemoteServerNode {
  id: string;
  label: string;
  /** "" when the server sent none that could be read. */
  base_url: string;
  /** Absent when the server sent none that could be read. */
  protocol?: number;
  children: [RemoteServerDetail, RemoteServerDetail];
}

/** What the delete call sends as both user name and password: the server needs no credentials to
 * forget a sign-in, and the user is not asked for them. */
export const DELETE_CREDENTIAL_PLACEHOLDER = "unused-placeholder";

export function newRemoteRow(): RemoteServerEntry {
  return { name: "", base_url: "", protocol: 3, username: "", password: "" };
}

/** The fields a row must fill before it can be sent. */
export const REQUIRED_REMOTE_FIELDS = ["name", "base_url", "username", "password"] as const;
export type RequiredRemoteField = (typeof REQUIRED_REMOTE_FIELDS)[number];

export function missingRemoteFields(row: RemoteServerEntry): RequiredRemoteField[] {
  return REQUIRED_REMOTE_FIELDS.filter((field) => row[field] === "");
}

/** Rows short of a name, address, user name or password are left out without a message. */
export function completeRemoteRows(rows: readonly RemoteServerEntry[]): RemoteServerEntry[] {
  return rows.filter((row) => missingRemoteFields(row).length === 0).map((row) => ({ ...row }));
}

/** One node per server in the map's order; a field the server sent no usable value for shows as
 * an empty detail line. */
export function serverListFromTokens(tokens: RemoteServerTokens): RemoteServerNode[] {
  return Object.entries(tokens).map(([name, token]) => ({
    id: name,
    label: name,
    base_url: token.base_url ?? "",
    protocol: token.protocol,
    children: [
      { id: `${name}-baseurl`, type: "baseUrl", value: token.base_url ?? "", isChild: true },
      { id: `${name}-protocol`, type: "protocol", value: token.protocol ?? "", isChild: true },
    ],
  }));
}

export function deleteEntries(ticked: readonly RemoteServerNode[]) {
  return ticked.map((node) => ({
    name: node.label,
    base_url: node.base_url,
    protocol: node.protocol,
    username: DELETE_CREDENTIAL_PLACEHOLDER,
    password: DELETE_CREDENTIAL_PLACEHOLDER,
  }));
}
