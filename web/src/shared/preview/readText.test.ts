// @vitest-environment node
import { expect, test } from "vitest";
import { readText } from "./readText";

test("a body read part by part decodes characters split between parts", async () => {
  const bytes = new TextEncoder().encode("\uFEFFgrüße 文件 😀 end");
  const parts = [bytes.slice(0, 6), bytes.slice(6, 11), bytes.slice(11, 19), bytes.slice(19)];
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      parts.forEach((part) => controller.enqueue(part));
      controller.close();
    },
  });
  expect(String(await readText(new Response(body)))).toBe("grüße 文件 😀 end");
});
