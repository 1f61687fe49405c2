// Icons every template may use by name; a view that needs another icon registers it itself.
import type { App } from "vue";
import {
  ArrowDown,
  Close,
  Document,
  Download,
  Edit,
  EditPen,
  Folder,
  FolderOpened,
  Link,
  Lock,
  Moon,
  Search,
  Sunny,
  Timer,
  User,
  WarningFilled,
} from "@element-plus/icons-vue";

export const GLOBAL_ICONS = {
  Timer,
  Folder,
  Document,
  EditPen,
  FolderOpened,
  Close,
  WarningFilled,
  ArrowDown,
  Link,
  User,
  Lock,
  Moon,
  Sunny,
  Search,
  Edit,
  Download,
};

export function registerGlobalIcons(app: App): void {
  for (const [name, component] of Object.entries(GLOBAL_ICONS)) app.component(name, component);
}
