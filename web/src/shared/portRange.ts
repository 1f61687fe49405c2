// The ports a server can listen on, wherever the client takes or offers one: the server's own
// configuration, the port scan's range.

export const PORT_RANGE = { min: 1, max: 65535 } as const;

export const isPort = (value: unknown): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= PORT_RANGE.min && value <= PORT_RANGE.max;
