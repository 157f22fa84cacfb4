! Expected resolution sections of the listing for the resolution files of
! tests/refinement/model/data/irf, written by gfortran with the listing's formats.
! Regenerate in this directory: gfortran expected_reports.f90 -o /tmp/expected_reports && /tmp/expected_reports
program expected_reports
  implicit none
  integer :: u

  open(newunit=u, file='cw_type2.out', status='replace')
  call head(u, 'cw_type2.irf', 'Laboratory diffractometer, Cu K-alpha doublet', 2, 7)
  write(u,'(a)') ''
  write(u,'(a)') '     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst'
  write(u,'(6f11.5,/,6f11.5,/)') 0.0042, -0.0031, 0.0025, 0.0, 0.035, 0.0, 0.0043, -0.0032, 0.0026, 0.0, 0.036, 0.0
  close(u)

  open(newunit=u, file='cw_type2_energy.out', status='replace')
  call head(u, 'cw_type2.irf', 'Laboratory diffractometer, Cu K-alpha doublet', 2, 7)
  write(u,'(a)') ' => The resolution function is for Energy Dispersive mode'
  write(u,'(a,f10.5,a)') ' =>    Zero-inst: ', 0.0, ' |'
  write(u,'(a,f10.5,a)') ' =>    StE1-inst: ', 0.0, '  > En = Zero-inst + StE1_inst * S + StE2_inst * S^2'
  write(u,'(a,f10.5,a)') ' =>    StE2-inst: ', 0.0, ' |'
  write(u,'(a)') '    The U,V,W parameters correspond to HG^2 = U * En^2 + V * En + W'
  write(u,'(a)') '    The X,Y,Z parameters correspond to HL = X * En + Y  (Z is not used)'
  write(u,'(a)') '    Strains affect U and Sizes affect W in energy space'
  write(u,'(a)') ''
  write(u,'(a)') '     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst'
  write(u,'(6f11.5,/,6f11.5,/)') 0.0042, -0.0031, 0.0025, 0.0, 0.035, 0.0, 0.0043, -0.0032, 0.0026, 0.0, 0.036, 0.0
  close(u)

  open(newunit=u, file='cw_pseudo_voigt.out', status='replace')
  call head(u, 'cw_pseudo_voigt.irf', 'Synchrotron beam line, one wavelength', -1, 7)
  write(u,'(a)') ''
  write(u,'(a)') '   U-inst    V-inst     W-inst     Eta-inst    X-inst   '
  write(u,'(5f11.5,/,5f11.5,/)') 0.0004, -0.0002, 0.0003, 0.30, 0.004, 0.0004, -0.0002, 0.0003, 0.30, 0.004
  close(u)

  open(newunit=u, file='table_type4_energy.out', status='replace')
  call head(u, 'table_type4_energy.irf', 'Energy-dispersive detector, tabulated widths', 4, 7)
  write(u,'(a)') ' => The resolution function is for Energy Dispersive mode'
  write(u,'(a,f10.5)') ' =>    Zero-inst: ', 0.0150, ' |'
  write(u,'(a,f10.5)') ' =>    StE1-inst: ', 0.0125, '  > En(k)= Zero-inst + StE1-inst * S + StE2-inst * S^2'
  write(u,'(a,f10.5)') ' =>    StE2-inst: ', -0.0000021, ' |'
  write(u,'(a)') ''
  write(u,'(a)') '   2-Theta/Energy    Gaussian-HW   Lorentzian-HW'
  write(u,'(a)') ''
  write(u,"(f12.4,'    ',f12.6,'   ',f12.6)") 20.0, 0.10, 0.05
  write(u,"(f12.4,'    ',f12.6,'   ',f12.6)") 40.0, 0.30, 0.15
  write(u,"(f12.4,'    ',f12.6,'   ',f12.6)") 60.0, 0.50, 0.25
  write(u,'(a)') ' '
  close(u)

  open(newunit=u, file='table_type8.out', status='replace')
  call head(u, 'table_type8.irf', 'Area detector, tabulated widths with asymmetry', 8, 7)
  write(u,'(a)') ''
  write(u,'(a)') '   2-Theta/Energy    Gaussian-HW   Lorentzian-HW      S_L(ins)    D_L(ins)'
  write(u,'(a)') ''
  write(u,"(f12.4,'  ',4('  ',f12.6))") 5.0, 0.010, 0.002, 0.010, 0.008
  write(u,"(f12.4,'  ',4('  ',f12.6))") 10.0, 0.012, 0.003, 0.012, 0.009
  write(u,"(f12.4,'  ',4('  ',f12.6))") 15.0, 0.015, 0.004, 0.014, 0.010
  write(u,"(f12.4,'  ',4('  ',f12.6))") 20.0, 0.020, 0.005, 0.016, 0.011
  write(u,'(a)') ' '
  close(u)

  open(newunit=u, file='tof_type5_lists.out', status='replace')
  call head(u, 'tof_type5_lists.irf', 'Backscattering bank, look-up lists', 5, 9)
  write(u,'(a)') ''
  write(u,'(a)') '        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i'
  write(u,'(4f14.5)') 7480.0, -2.5, 145.0, 1.2
  call sigma_gamma(u, 2.0, 30.0, 0.5, 0.0, 1.5, 0.0)
  write(u,'(a)') ''
  write(u,'(a)') '      Variation of sigma, gamma, alpha, beta and shift parameters with d-spacing:'
  write(u,'(a)') '          d-spacing           Sigma          Gamma           Alpha           Beta       Shift(us)'
  write(u,"(f19.5,5('  ',f14.6))") 0.5, 10.0, 1.0, 0.30, 0.040, 0.0
  write(u,"(f19.5,5('  ',f14.6))") 1.0, 40.0, 2.0, 0.20, 0.030, 1.5
  write(u,"(f19.5,5('  ',f14.6))") 2.0, 160.0, 4.0, 0.10, 0.020, 3.0
  write(u,'(a)') ' '
  write(u,'(a)') '  The instrumental coefficients: sig_i,gamma_i, alpha_i and beta_i have been put to zero! '
  write(u,'(a)') '  The calculation of the instrumental parameters are done by interpolating the above  values for each reflection'
  write(u,'(a)') ''
  write(u,'(a,f12.2,a,f12.2,a)') '  => Time of flight limited to the range: [', 1000.0, ' , ', 19000.0, '] microseconds'
  close(u)

  open(newunit=u, file='tof_type6.out', status='replace')
  call head(u, 'tof_type6.irf', 'Low-angle bank, two conversions with cross-over', 6, 10)
  write(u,'(a)') ''
  write(u,'(a)') '        Dtt1_i  TwoThetaBank'
  write(u,'(2f14.5)') 3100.0, 30.0
  write(u,'(a)') ''
  write(u,'(a)') '       Dtt1t_i       Dtt2t_i      xcross_i      wcross_i'
  write(u,'(4f14.5)') 3150.0, -0.8, 2.1, 0.05
  call sigma_gamma(u, 0.0, 25.0, 0.0, 0.0, 0.0, 0.0)
  write(u,'(a)') ''
  write(u,'(a)') '      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i'
  write(u,'(4f14.5,/)') 0.0, 0.012, 0.25, 0.0
  write(u,'(a)') ''
  write(u,'(a)') '     Alpha0t_i      Beta0t_i     Alpha1t_i      Beta1t_i'
  write(u,'(4f14.5,/)') 0.1, 0.002, 0.30, 0.01
  close(u)

  open(newunit=u, file='tof_type5_sigma_list.out', status='replace')
  call head(u, 'tof_type5_sigma_list.irf', 'Bank with tabulated widths only', 5, 13)
  write(u,'(a)') ''
  write(u,'(a)') '        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i'
  write(u,'(4f14.5)') 6200.0, -1.1, 0.0, 0.0
  call sigma_gamma(u, 1.0, 20.0, 0.2, 0.0, 2.0, 0.0)
  write(u,'(a)') '      Alpha0_i       Beta0_i       Alpha1_i      Kappa_i'
  write(u,'(a)') ''
  write(u,'(a)') '      Variation of Sigma and Gamma FWHM parameters with d-spacing:'
  write(u,'(a)') '          d-spacing          Sigma            Gamma'
  write(u,"(f19.5,2('  ',f14.6))") 0.6, 12.0, 1.1
  write(u,"(f19.5,2('  ',f14.6))") 1.2, 48.0, 2.2
  write(u,"(f19.5,2('  ',f14.6))") 2.4, 192.0, 4.4
  write(u,'(a)') ' '
  write(u,'(a)') '  The instrumental coefficients: sig_i and gamma_i have been put to zero! '
  write(u,'(a)') '  The calculation of the instrumental Sigma and Gamma are done by interpolating the above  values' // &
                 ' for each reflection'
  close(u)

contains

  subroutine head(u, file, title, res, npr)
    integer, intent(in) :: u, res, npr
    character(len=*), intent(in) :: file, title
    write(u,'(a,a)') ' => Instrumental Resolution read from file: ', file
    write(u,'(a,a,/)') ' => Title of data: ', title
    write(u,'(2(a,i4))') ' => The resolution function is IRESOL:', res, ' for profile function #', npr
    write(u,'(a)') '    Input resolution parameters:'
  end subroutine head

  subroutine sigma_gamma(u, s2, s1, s0, g2, g1, g0)
    integer, intent(in) :: u
    real, intent(in) :: s2, s1, s0, g2, g1, g0
    write(u,'(a)') ''
    write(u,'(a)') '        Sig2_i        Sig1_i        Sig0_i'
    write(u,'(3f14.5)') s2, s1, s0
    write(u,'(a)') ''
    write(u,'(a)') '      Gamma2_i      Gamma1_i      Gamma0_i'
    write(u,'(3f14.5)') g2, g1, g0
  end subroutine sigma_gamma

end program expected_reports
