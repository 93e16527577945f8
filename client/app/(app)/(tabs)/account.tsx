import { useLogoutFlow } from '../../../components/shell';
import { Button } from '../../../components/ui/Button';
import { colors, fontFamily, fontSizes, space } from '../../../components/theme/tokens';
import { useAuthStore } from '../../../stores/auth';

export default function AccountScreen() {
  const seller = useAuthStore((s) => s.seller);
  const staff = useAuthStore((s) => s.staff);
  const logout = useLogoutFlow();
  const person = staff ?? seller;
  const name = [person?.first_name, person?.last_name].filter(Boolean).join(' ');
  return (
    <div style={{ padding: space[8], fontFamily, color: colors.text }}>
      <h1 style={{ fontSize: fontSizes[6], margin: 0 }}>Account</h1>
      <p style={{ fontSize: fontSizes[3], marginTop: space[4], marginBottom: 0 }}>
        {seller?.store_name ?? ''}
      </p>
      <p style={{ fontSize: fontSizes[2], color: colors.textSubdued, marginTop: space[1] }}>
        {[name, person?.email].filter(Boolean).join(' · ')}
      </p>
      <div style={{ marginTop: space[6] }}>
        <Button variant="destructive" onClick={logout.open}>
          Log out
        </Button>
      </div>
      {logout.dialogs}
    </div>
  );
}
